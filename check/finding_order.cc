#include "check/finding_order.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace check {

namespace {

// How many findings wait in memory behind a place before they go to the disk.
constexpr std::size_t kWaitingInMemory = 1 << 14;

// A finding on the disk: its line, its kind and the length of its message, then the message.
struct Record {
  std::int64_t Line;
  std::int32_t What;
  std::uint32_t Length;
};

}  // namespace

FindingOrder::FindingOrder(Sink sink) : sink_(std::move(sink)) {}

FindingOrder::~FindingOrder() = default;

void FindingOrder::AddAhead(Finding finding) {
  auto at = std::upper_bound(ahead_.begin(), ahead_.end(), finding.Line,
                             [](long line, const Finding& f) { return line < f.Line; });
  ahead_.insert(at, std::move(finding));
  Reach(0);  // a finding of the file as a whole is not ahead of any line
}

void FindingOrder::Reach(long line) {
  std::size_t reached = 0;
  while (reached < ahead_.size() && ahead_[reached].Line <= line) ++reached;
  if (reached == 0) return;
  std::vector<Finding> now(std::make_move_iterator(ahead_.begin()),
                           std::make_move_iterator(ahead_.begin() + static_cast<long>(reached)));
  ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<long>(reached));
  for (Finding& finding : now) Add(std::move(finding));
}

void FindingOrder::Add(Finding finding) {
  if (places_.empty()) return sink_(finding);
  for (auto place = places_.rbegin(); place != places_.rend(); ++place)
    if (place->Line == finding.Line) return place->Findings.push_back(std::move(finding));
  Hold(std::move(finding));
}

void FindingOrder::Keep(long line) {
  places_.push_back({line, spilled_ + waiting_.size(), {}});
}

void FindingOrder::Hold(Finding finding) {
  waiting_.push_back(std::move(finding));
  if (waiting_.size() >= kWaitingInMemory) Spill();
}

// The findings waiting in memory go behind those on the disk. Where the system gives no
// temporary file, they stay in memory.
void FindingOrder::Spill() {
  if (!spill_) spill_.reset(std::tmpfile());
  if (!spill_) return;
  for (const Finding& finding : waiting_) {
    Record record{finding.Line, static_cast<std::int32_t>(finding.What),
                  static_cast<std::uint32_t>(finding.Message.size())};
    std::fwrite(&record, sizeof record, 1, spill_.get());
    std::fwrite(finding.Message.data(), 1, finding.Message.size(), spill_.get());
  }
  spilled_ += waiting_.size();
  waiting_.clear();
}

// The next finding on the disk.
bool FindingOrder::Unspilled(Finding& finding) {
  Record record;
  if (std::fread(&record, sizeof record, 1, spill_.get()) != 1) return false;
  finding.Line = static_cast<long>(record.Line);
  finding.What = static_cast<Kind>(record.What);
  finding.Message.resize(record.Length);
  return std::fread(finding.Message.data(), 1, record.Length, spill_.get()) == record.Length;
}

void FindingOrder::Settle() {
  if (places_.empty()) return;
  if (spill_) {
    std::fflush(spill_.get());
    std::rewind(spill_.get());
  }
  std::size_t next = 0;
  auto hand_on_until = [&](std::size_t at) {
    for (; next < at; ++next) {
      if (next < spilled_) {
        Finding finding;
        // A disk that gives back less than was written to it loses those findings, not the
        // order of the rest.
        if (Unspilled(finding)) sink_(finding);
      } else {
        sink_(waiting_[next - spilled_]);
      }
    }
  };
  for (const Place& place : places_) {
    hand_on_until(place.At);
    for (const Finding& finding : place.Findings) sink_(finding);
  }
  hand_on_until(spilled_ + waiting_.size());
  places_.clear();
  waiting_.clear();
  spilled_ = 0;
  if (spill_) std::rewind(spill_.get());
}

void FindingOrder::Finish() {
  Settle();
  for (const Finding& finding : ahead_) sink_(finding);
  ahead_.clear();
}

}  // namespace check
