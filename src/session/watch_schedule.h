#pragma once
// When each watched feed is asked for next: its last fetch plus its interval, which the
// server's hints lengthen, a failure backs off and a feed that moves faster than it is read
// shortens. Plain values in and out.

#include <QByteArray>
#include <QDateTime>

#include "reading/feed_index.h"
#include "store/feed_store.h"

// What a fetch of the watch found, for the next due time.
struct FetchOutcome {
  qint64 now = 0;           // ms since the epoch
  bool answered = false;    // a body or a 304 came
  int status = 0;           // HTTP status; 0 when no answer came
  int arrived = 0;          // items new with this copy
  int window = 0;           // the copy's items
  qint64 spanMs = 0;        // how long the newest items of the copy took to be published; 0 unknown
  QByteArray cacheControl, expires, date, retryAfter;
  const ChannelHints* hints = nullptr;  // the channel's own, when a body came
  double jitter = 0.5;      // 0..1, spreads the back-off
};

namespace schedule {
// The shortest interval a fast feed is read at.
inline constexpr qint64 kSoonestMs = 5 * 60 * 1000;
// The longest wait a server can ask for, by Retry-After or its hints.
inline constexpr qint64 kLongestWaitMs = 24 * 3600 * 1000LL;
// Failures back off to at most this many intervals.
inline constexpr int kMaxBackOff = 8;
}  // namespace schedule

// Seconds of a Retry-After value (seconds or an HTTP date) from `now`; none when unreadable.
std::optional<qint64> RetryAfterMs(const QByteArray& value, qint64 now);
// How long the answer may be kept, by Cache-Control max-age (or s-maxage) or Expires against
// Date; 0 when it says nothing (or no-cache).
qint64 FreshForMs(const QByteArray& cacheControl, const QByteArray& expires, const QByteArray& date);
// The interval a channel asks for by ttl or the syndication module; 0 when none.
qint64 ChannelIntervalMs(const ChannelHints& hints);
// The hours and days a channel asks not to be read, as a mask: hours in bits 0..23 (UTC),
// days Monday..Sunday in bits 24..30.
int SkipMask(const ChannelHints& hints);

// How long the first `count` items of the copy (the newest, as feeds list them) took to be
// published, by their dates; 0 when fewer than two have a readable date.
qint64 NewestSpanMs(const FeedIndex& feed, int count = 10);

// The feed's state after a fetch with this outcome, its next due time included.
FeedState AfterFetch(FeedState state, const FetchOutcome& outcome, qint64 intervalMs);
// The next due time from the state and the option's interval (which may have changed since).
qint64 NextDue(const FeedState& state, qint64 intervalMs);
// The first time from `at` outside the skipped hours and days.
qint64 PastSkipped(qint64 at, int skipMask);
