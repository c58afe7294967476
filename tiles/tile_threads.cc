#include "tiles/tile_threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include "companion/processors.h"
#include "tiles/tile_making.h"

namespace tiles {

namespace {

// The most inputs a thread keeps open from one tile to the next: beyond them, those it read
// longest ago are closed, and opened again by the next tile that needs them. A region of
// hundreds of inputs thus takes a few hundred files at most, whatever the threads.
constexpr std::size_t kOpenPerThread = 32;

// What a thread keeps of `inputs` after a tile. The blocks that GDAL keeps of the inputs stored
// in rows (a .hgt) go: another tile reads them again from the file at little cost, where
// keeping them would take new memory for every tile. Those of inputs stored in blocks, which
// are compressed as a rule (a Copernicus GeoTIFF), stay for the neighbouring tile, as decoding
// them again costs. Then inputs beyond kOpenPerThread are closed.
void SpareFiles(const std::vector<Input>& inputs) {
  std::vector<const Input*> open;
  for (const Input& input : inputs) {
    if (!input.Data.IsOpen()) continue;
    if (input.InRows) GDALFlushCache(input.Data.Get());
    open.push_back(&input);
  }
  if (open.size() <= kOpenPerThread) return;
  std::sort(open.begin(), open.end(),
            [](const Input* a, const Input* b) { return a->Data.LastUse() < b->Data.LastUse(); });
  for (std::size_t i = 0; i + kOpenPerThread < open.size(); ++i) open[i]->Data.Close();
}

// How a tile ended, kept until the tiles before it are told.
struct Ended {
  bool Ready = false;
  TileOutcome Outcome;
  std::exception_ptr Problem;  // what ended the program instead
};

// What the threads and the console share, under `lock`.
struct Shared {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<Ended> ended;  // by the tiles' order
  companion::Counts counts;  // of the tiles as they end, for the progress line
  std::size_t next = 0;      // the next tile to begin
  bool stop = false;         // when set, no tile is begun any more
  std::exception_ptr lost;   // what ended a thread before it made any tile
};

// One thread's work: the next tile not begun, until there is none or the work stops.
void Work(Shared& shared, const std::vector<TileCorner>& tiles, const std::vector<Input>& inputs,
          const Options& options, bool whole_only, int warp_threads) {
  std::vector<Input> own;
  try {
    own = inputs;  // closed, and opened by this thread as its tiles need them
  } catch (...) {
    std::lock_guard<std::mutex> hold(shared.lock);
    shared.lost = std::current_exception();
    shared.stop = true;
    shared.changed.notify_one();
    return;
  }
  for (;;) {
    std::size_t index = 0;
    {
      std::lock_guard<std::mutex> hold(shared.lock);
      if (shared.stop || shared.next >= tiles.size()) break;
      index = shared.next++;
      ++shared.counts.Running;  // shown by the next redraw of the progress line
    }
    Ended ended;
    try {
      ended.Outcome = MakeTile(own, tiles[index], options, whole_only, warp_threads);
    } catch (const InputLost& lost) {
      ended.Outcome.Result = TileOutcome::Failed;
      ended.Outcome.Line = TileFileName(tiles[index]) + ": " + lost.Why;
    } catch (...) {
      ended.Problem = std::current_exception();
    }
    SpareFiles(own);
    {
      std::lock_guard<std::mutex> hold(shared.lock);
      --shared.counts.Running;
      const bool failed = ended.Problem || ended.Outcome.Result == TileOutcome::Failed;
      ++(failed ? shared.counts.Failed : shared.counts.Done);
      if (ended.Problem) shared.stop = true;
      ended.Ready = true;
      shared.ended[index] = std::move(ended);
    }
    shared.changed.notify_one();  // the console's side, the one that waits
  }
  // `own` goes here, on this thread: each dataset is closed by the thread that opened it.
}

// Sets `stop` when it goes, before the threads are joined: also when the console's side ends
// early, no tile is begun any more.
struct Stopper {
  Shared& shared;
  ~Stopper() {
    std::lock_guard<std::mutex> hold(shared.lock);
    shared.stop = true;
  }
};

}  // namespace

Tally MakeTiles(const std::vector<TileCorner>& tiles, const std::vector<Input>& inputs,
                const Options& options, bool whole_only, int jobs, companion::Progress& progress) {
  Tally tally;
  Shared shared;
  shared.ended.resize(tiles.size());
  shared.counts.Total = tiles.size();
  const std::size_t threads = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)),
                                                      1, std::max<std::size_t>(tiles.size(), 1));
  std::vector<std::jthread> crew;  // joined when it goes, after the stopper
  Stopper stopper{shared};
  // The processors shared among the threads, for the warper's threads of each.
  const int warp_threads = std::max(1, companion::ProcessorCount() / static_cast<int>(threads));
  for (std::size_t i = 0; i < threads && !tiles.empty(); ++i)
    crew.emplace_back(Work, std::ref(shared), std::cref(tiles), std::cref(inputs),
                      std::cref(options), whole_only, warp_threads);

  companion::Counts told;  // the tiles told so far, which number their lines
  told.Total = tiles.size();
  std::size_t shown = 0;
  std::unique_lock<std::mutex> hold(shared.lock);
  while (shown < tiles.size()) {
    if (!shared.ended[shown].Ready) shared.changed.wait_for(hold, std::chrono::milliseconds(250));
    std::vector<Ended> ready;
    while (shown < tiles.size() && shared.ended[shown].Ready)
      ready.push_back(std::move(shared.ended[shown++]));
    const companion::Counts live = shared.counts;
    std::exception_ptr lost;
    if (live.Running == 0 && (shown == tiles.size() || !shared.ended[shown].Ready))
      lost = shared.lost;
    hold.unlock();
    for (const Ended& ended : ready) {
      if (ended.Problem) {
        progress.End();  // the complaint on a line of its own
        std::rethrow_exception(ended.Problem);
      }
      const TileOutcome& outcome = ended.Outcome;
      const bool tile_failed = outcome.Result == TileOutcome::Failed;
      ++(tile_failed ? told.Failed : told.Done);
      ++(outcome.Result == TileOutcome::Made   ? tally.Made
         : outcome.Result == TileOutcome::Kept ? tally.Kept
         : tile_failed                         ? tally.Failed
                                               : tally.Partial);
      progress.Told(outcome.Line, told, tile_failed ? stderr : nullptr);
      for (const std::string& warning : outcome.Warnings)
        progress.Line("warning: " + warning, stderr);
    }
    if (lost && ready.empty()) {
      progress.End();
      std::rethrow_exception(lost);
    }
    if (shown < tiles.size()) progress.Update(live);
    hold.lock();
  }
  return tally;
}

}  // namespace tiles
