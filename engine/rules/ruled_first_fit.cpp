#include "ruled_first_fit.h"

#include <algorithm>
#include <limits>

#include "station_units.h"

namespace balanceamento {
namespace {

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

constexpr std::int32_t NoEnd = std::numeric_limits<std::int32_t>::max();

// The classic fit test: the sum formed in double and not rounded.
bool Fits(float taskTime, float stationTime, float cycleTime) {
  return static_cast<double>(taskTime) + static_cast<double>(stationTime) <= static_cast<double>(cycleTime);
}

}  // namespace

RuledFirstFit::RuledFirstFit(RuledLine line) : line_(std::move(line)) {
  const std::size_t n = line_.times.size();
  const std::vector<std::int32_t> unitOf = SharedStationUnits(line_.predecessors, line_.rules.together);
  // Pieces numbered in table order of their first task (a unit is named by it).
  std::vector<std::int32_t> pieceOf(n, -1), pieceOfUnit(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    std::int32_t& piece = pieceOfUnit[At(unitOf[i])];
    if (piece < 0) {
      piece = static_cast<std::int32_t>(pieces_.size());
      pieces_.emplace_back();
    }
    pieceOf[i] = piece;
    pieces_[At(piece)].tasks.push_back(static_cast<std::int32_t>(i));
  }
  const auto given = [&](const std::vector<std::int32_t>& stations, std::size_t i) {
    return stations.empty() ? -1 : stations[i];
  };
  std::vector<std::int32_t> last(pieces_.size(), NoEnd);
  for (std::size_t i = 0; i < n; ++i) {
    Piece& piece = pieces_[At(pieceOf[i])];
    piece.first = std::max(piece.first, given(line_.rules.firstStation, i));
    if (const std::int32_t end = given(line_.rules.lastStation, i); end >= 0)
      last[At(pieceOf[i])] = std::min(last[At(pieceOf[i])], end);
    for (const std::int32_t p : line_.predecessors[i]) {
      const std::int32_t from = pieceOf[At(p)], to = pieceOf[i];
      if (from == to) continue;
      std::vector<std::int32_t>& next = pieces_[At(from)].successors;
      if (std::find(next.begin(), next.end(), to) == next.end()) {
        next.push_back(to);
        ++pieces_[At(to)].predecessors;
      }
    }
  }
  // A piece must stand no later than any piece that waits for it: the ends
  // pass back along precedence, in reverse topological order.
  std::vector<std::int32_t> order, waiting(pieces_.size());
  for (std::size_t p = 0; p < pieces_.size(); ++p) {
    waiting[p] = pieces_[p].predecessors;
    if (waiting[p] == 0) order.push_back(static_cast<std::int32_t>(p));
  }
  for (std::size_t k = 0; k < order.size(); ++k)
    for (const std::int32_t s : pieces_[At(order[k])].successors)
      if (--waiting[At(s)] == 0) order.push_back(s);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    for (const std::int32_t s : pieces_[At(*it)].successors) last[At(*it)] = std::min(last[At(*it)], last[At(s)]);
  for (std::size_t p = 0; p < pieces_.size(); ++p) pieces_[p].last = last[p] == NoEnd ? -1 : last[p];
  for (const auto& group : line_.rules.apart)
    for (const std::int32_t a : group)
      for (const std::int32_t b : group)
        if (pieceOf[At(a)] != pieceOf[At(b)]) pieces_[At(pieceOf[At(a)])].apart.push_back(pieceOf[At(b)]);
  // The pieces that must stand in the first station open it, when there
  // are any: another first piece could leave them no room.
  for (const bool dueOnly : {true, false}) {
    for (std::size_t p = 0; p < pieces_.size(); ++p)
      if (pieces_[p].predecessors == 0 && pieces_[p].first == 0 && (!dueOnly || pieces_[p].last == 0))
        starts_.push_back(static_cast<std::int32_t>(p));
    if (!starts_.empty()) break;
  }
}

std::vector<std::vector<std::int32_t>> RuledFirstFit::Build(float cycleTime, std::int32_t entry) const {
  std::vector<std::vector<std::int32_t>> stations;
  if (starts_.empty() && entry != 0) return stations;
  std::vector<std::int32_t> waiting(pieces_.size());
  std::vector<std::int32_t> stationOf(pieces_.size(), -1);
  std::vector<bool> available(pieces_.size(), false);
  std::size_t left = pieces_.size();
  for (std::size_t p = 0; p < pieces_.size(); ++p) {
    waiting[p] = pieces_[p].predecessors;
    available[p] = waiting[p] == 0;
  }
  for (std::int32_t station = 0; left > 0; ++station) {
    std::vector<std::int32_t>& tasks = stations.emplace_back();
    float time = 0.0f;
    std::vector<float> modelTime(line_.modelTimes.size(), 0.0f);
    // Puts the piece into this station when it may stand here and fits;
    // the first piece of the first station enters without a fit test, as in
    // the classic construction.
    const auto enter = [&](std::int32_t p, bool tested) {
      const Piece& piece = pieces_[At(p)];
      if (!available[At(p)] || piece.first > station) return false;
      for (const std::int32_t other : piece.apart)
        if (stationOf[At(other)] == station) return false;
      float grown = time;
      for (const std::int32_t task : piece.tasks) {
        if (tested && !Fits(line_.times[At(task)], grown, cycleTime)) return false;
        grown = line_.times[At(task)] + grown;
      }
      std::vector<float> grownModels = modelTime;
      for (std::size_t m = 0; m < grownModels.size(); ++m)
        for (const std::int32_t task : piece.tasks) {
          if (!Fits(line_.modelTimes[m][At(task)], grownModels[m], cycleTime)) return false;
          grownModels[m] = line_.modelTimes[m][At(task)] + grownModels[m];
        }
      time = grown;
      modelTime = std::move(grownModels);
      available[At(p)] = false;
      stationOf[At(p)] = station;
      --left;
      tasks.insert(tasks.end(), piece.tasks.begin(), piece.tasks.end());
      for (const std::int32_t s : piece.successors)
        if (--waiting[At(s)] == 0) available[At(s)] = true;
      return true;
    };
    if (station == 0 && !starts_.empty()) enter(starts_[At(entry)], false);
    // Pieces due here first, then any; each pass from the start of the
    // table again, as a piece that entered may free earlier ones.
    for (const bool dueOnly : {true, false})
      for (bool entered = true; entered;) {
        entered = false;
        for (std::size_t p = 0; p < pieces_.size() && !entered; ++p) {
          if (dueOnly && pieces_[p].last != station) continue;
          entered = enter(static_cast<std::int32_t>(p), true);
        }
      }
    for (std::size_t p = 0; p < pieces_.size(); ++p)
      if (stationOf[p] < 0 && pieces_[p].last >= 0 && pieces_[p].last <= station) return {};
    // Nothing entered and nothing waits for a later station: cannot happen
    // for rules that passed their checks, but never loop on it.
    if (tasks.empty()) {
      const bool waitsForLater = std::any_of(pieces_.begin(), pieces_.end(), [&](const Piece& piece) {
        return piece.first > station;
      });
      if (!waitsForLater) return {};
    }
  }
  return stations;
}

}  // namespace balanceamento
