// SPDX-License-Identifier: MIT
#include "loopback/timeline.h"

#include <algorithm>

// Keeps a bounded record of what came back: Add() counts each segment that is not identical and
// hands its kinds to See(), which stores each distinct one once, before touching identical
// stretches join or the storage limit applies.
void Timeline::See(const Kind& kind) {
  if (std::find(kinds_.begin(), kinds_.end(), kind) == kinds_.end()) kinds_.push_back(kind);
}

void Timeline::Add(Segment segment) {
  const bool bEvent = segment.happened != Happened::kIdentical;
  events_ += bEvent ? 1 : 0;
  if (segment.happened == Happened::kAltered) {
    for (const Alteration& a : segment.alterations) See({Happened::kAltered, a.change, false});
  } else if (bEvent) {
    See({segment.happened, Change{}, segment.happened == Happened::kInserted && segment.bRepeated});
  }
  // Identical stretches either side of nothing join.
  if (!bEvent && !kept_.empty() && kept_.back().happened == Happened::kIdentical &&
      kept_.back().ullTo == segment.ullFrom) {
    kept_.back().ullTo = segment.ullTo;
    return;
  }
  if (kept_.size() < kKeptSegments) {
    kept_.push_back(std::move(segment));
    return;
  }
  // Past the limit an event's details go, but its kinds are already in kinds_ by now.
  unkeptEvents_ += bEvent ? 1 : 0;
}
