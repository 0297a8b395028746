#pragma once

// The classic benchmark instances in tests/data/scholl1993: the problem
// table and each instance as a problem for the exact solver.

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "exact_solver.h"
#include "file_io.h"
#include "in2_file.h"

namespace balanceamento::testing {

struct SchollInstance {
  std::string graph, file;
  int tasks = 0;
  std::int64_t cycle = 0;
  int minimum = 0;  // the proven minimum number of stations
};

// The rows of salbp1_optima.csv (graph,file,n,cycle_time,m_opt,...).
inline std::vector<SchollInstance> ReadSchollInstances(const std::string& directory) {
  std::vector<SchollInstance> instances;
  std::ifstream csv(directory + "/salbp1_optima.csv");
  std::string row;
  std::getline(csv, row);  // header
  while (std::getline(csv, row)) {
    std::stringstream fields(row);
    SchollInstance instance;
    std::string n, cycle, minimum;
    std::getline(fields, instance.graph, ',');
    std::getline(fields, instance.file, ',');
    std::getline(fields, n, ',');
    std::getline(fields, cycle, ',');
    std::getline(fields, minimum, ',');
    if (instance.file.empty()) continue;
    instance.tasks = std::stoi(n);
    instance.cycle = std::stoll(cycle);
    instance.minimum = std::stoi(minimum);
    instances.push_back(instance);
  }
  return instances;
}

inline ExactProblem ProblemOfIn2(const In2Line& line, std::int64_t cycle) {
  ExactProblem problem;
  problem.capacity = cycle;
  problem.times = line.times;
  problem.predecessors.resize(line.times.size());
  for (const auto& [from, to] : line.arcs)
    problem.predecessors[static_cast<std::size_t>(to - 1)].push_back(from - 1);
  return problem;
}

inline std::optional<In2Line> ReadIn2File(const std::string& path) {
  const std::optional<std::string> bytes = ReadFileBytes(path);
  return bytes ? ReadIn2(*bytes) : std::nullopt;
}

}  // namespace balanceamento::testing
