/*
 * Turns what a fetch found into each watched feed's next due time, in milliseconds since the epoch
 * and by UTC hours and weekdays. AfterFetch either clears the failure count and reads the answer's
 * freshness, the channel's ttl and syndication hints, skip hours and days, and the adaptive sooner
 * value into FeedState, or counts a failure and reads Retry-After. It then calls NextDue. NextDue
 * picks a base wait: the server's own time, a doubling back-off, or the shorter of the sooner
 * value and the interval, stretched by a longer channel hint. It never gives a time before
 * notBefore, and PastSkipped moves the result out of skipped hours and days.
 */
#include "session/watch_schedule.h"

#include <QList>
#include <QTimeZone>
#include <algorithm>
#include <limits>

namespace {

// Trims the value and reads it with Qt's RFC 2822 parser; none when Qt cannot read it, so each
// caller falls back to its own default.
std::optional<qint64> HttpDateMs(const QByteArray& value) {
  const QDateTime at = QDateTime::fromString(QString::fromLatin1(value.trimmed()), Qt::RFC2822Date);
  if (!at.isValid()) return std::nullopt;
  return at.toMSecsSinceEpoch();
}

// Doubles with each failure and is capped at kMaxBackOff: 1 failure gives 1, 2 give 2, 3 give 4, 4
// give 8, and 5 or more give 16, which the cap brings back to 8. Zero or negative counts give 1.
qint64 BackOffSteps(int failures) { return std::min<qint64>(schedule::kMaxBackOff, qint64(1) << std::clamp(failures - 1, 0, 4)); }

// A feed read again before a third of its window is replaced, so no item leaves it unread even
// when several come at once: by what the last copy brought, and by how fast its newest items
// were published. 0: the interval.
qint64 Sooner(qint64 sooner, const FetchOutcome& outcome, qint64 intervalMs) {
  // A stored sooner value longer than the interval is cut to the interval, and 0 starts from the
  // interval.
  const qint64 current = sooner > 0 ? std::min(sooner, intervalMs) : intervalMs;
  qint64 next = current;
  // Example: current 60 min, window 10, arrived 8. Since 16 > 10, next = 60*10/16 = 37 min in
  // integer milliseconds. With only 2 arrived, 8 < 10, so next grows to 90 min.
  if (outcome.window > 0 && outcome.arrived * 2 > outcome.window)
    next = current * outcome.window / (2 * outcome.arrived);
  else if (outcome.window > 0 && outcome.arrived * 4 < outcome.window)
    next = current * 3 / 2;  // slower than feared: back towards the interval
  // With at least four items in the copy, half the newest items' span is also a ceiling: items
  // published over 40 minutes cap next at 20 minutes.
  if (outcome.window >= 4 && outcome.spanMs > 0) next = std::min(next, outcome.spanMs / 2);
  next = std::max(next, schedule::kSoonestMs);
  // Reaching the interval means nothing sooner is needed, which is stored as 0.
  return next >= intervalMs ? 0 : next;
}

}  // namespace

// Each of the first `count` items is dated by its pubDate, or else by its DC date, read first as
// RFC 2822 and then as ISO; items with neither are skipped. Dates at 10:00, 10:30 and 09:45 give
// 45 minutes.
qint64 NewestSpanMs(const FeedIndex& feed, int count) {
  qint64 newest = std::numeric_limits<qint64>::min(), oldest = std::numeric_limits<qint64>::max();
  int dated = 0;
  for (int i = 0; i < std::min(count, feed.ItemCount()); ++i) {
    QString text = feed.Field(i, ItemField::PubDate).trimmed();
    if (text.isEmpty()) text = feed.Field(i, ItemField::DcDate).trimmed();
    QDateTime at = QDateTime::fromString(text, Qt::RFC2822Date);
    if (!at.isValid()) at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid()) continue;
    const qint64 ms = at.toMSecsSinceEpoch();
    newest = std::max(newest, ms);
    oldest = std::min(oldest, ms);
    ++dated;
  }
  return dated >= 2 ? newest - oldest : 0;
}

// The 12-character limit keeps seconds * 1000 inside 64 bits: "120" gives 120000 and "-5" gives
// none. Longer or non-numeric text is tried as an HTTP date, counted from `now` and floored at 0
// when the date has already passed.
std::optional<qint64> RetryAfterMs(const QByteArray& value, qint64 now) {
  const QByteArray text = value.trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const qint64 seconds = text.size() <= 12 ? text.toLongLong(&ok) : 0;
  if (ok) return seconds < 0 ? std::nullopt : std::optional<qint64>(seconds * 1000);
  if (const std::optional<qint64> at = HttpDateMs(text)) return std::max<qint64>(0, *at - now);
  return std::nullopt;
}

// A no-cache or no-store directive returns 0 at once, even after a max-age. A max-age is read with
// its quotes removed, and a later valid one replaces an earlier one: "max-age=300" gives 300000.
// Without a max-age, Expires minus Date is used, floored at 0, and it needs both dates to be
// readable.
qint64 FreshForMs(const QByteArray& cacheControl, const QByteArray& expires, const QByteArray& date) {
  qint64 maxAge = -1;
  for (const QByteArray& part : cacheControl.split(',')) {
    const QByteArray directive = part.trimmed().toLower();
    if (directive == "no-cache" || directive == "no-store") return 0;
    if (directive.startsWith("max-age=")) {
      bool ok = false;
      const qint64 seconds = directive.mid(8).trimmed().replace('"', "").toLongLong(&ok);
      if (ok && seconds >= 0) maxAge = seconds * 1000;
    }
  }
  if (maxAge >= 0) return maxAge;
  const std::optional<qint64> until = HttpDateMs(expires), at = HttpDateMs(date);
  if (until && at) return std::max<qint64>(0, *until - *at);
  return 0;
}

// Example: ttl 30 with "daily" and frequency 2 gives max(1800000, 43200000), which is 12 hours. An
// unknown period name adds nothing, a frequency below 1 counts as 1, and an empty name with a
// frequency divides a day.
qint64 ChannelIntervalMs(const ChannelHints& hints) {
  const qint64 ttl = qint64(hints.ttlMinutes) * 60000;
  qint64 period = 0;
  static const QList<QPair<QString, qint64>> periods = {{"hourly", 3600000LL},
                                                        {"daily", 24 * 3600000LL},
                                                        {"weekly", 7 * 24 * 3600000LL},
                                                        {"monthly", 30 * 24 * 3600000LL},
                                                        {"yearly", 365 * 24 * 3600000LL}};
  for (const auto& [name, length] : periods)
    if (hints.updatePeriod == name) period = length / std::max(1, hints.updateFrequency);
  if (hints.updatePeriod.isEmpty() && hints.updateFrequency > 0) period = 24 * 3600000LL / hints.updateFrequency;
  return std::max(ttl, period);
}

// Hours outside 0..23 and unknown day names are dropped, and day names are matched after trimming
// and lowercasing. Skipping hour 3 and "Sunday" sets bits 3 and 30.
int SkipMask(const ChannelHints& hints) {
  int mask = 0;
  for (int hour : hints.skipHours)
    if (hour >= 0 && hour < 24) mask |= 1 << hour;
  static const QStringList days = {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"};
  for (const QString& day : hints.skipDays)
    if (const qsizetype i = days.indexOf(day.trimmed().toLower()); i >= 0) mask |= 1 << (24 + i);
  // A channel that skips every hour or every day asks for nothing that can be kept.
  if ((mask & 0xFFFFFF) == 0xFFFFFF || (mask >> 24) == 0x7F) return 0;
  return mask;
}

// Walks forward an hour at a time. Each step checks the UTC hour and weekday, then jumps to the
// start of the next hour: 10:20 in a skipped hour 10 becomes 11:00. It stops after 24*8 steps and
// returns wherever it got to.
qint64 PastSkipped(qint64 at, int skipMask) {
  if (skipMask == 0) return at;
  for (int step = 0; step < 24 * 8; ++step) {
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(at, Qt::UTC);
    const bool hour = skipMask & (1 << when.time().hour());
    const bool day = skipMask & (1 << (24 + when.date().dayOfWeek() - 1));
    if (!hour && !day) return at;
    // The start of the next hour.
    at = (at / 3600000 + 1) * 3600000;
  }
  return at;
}

qint64 NextDue(const FeedState& state, qint64 intervalMs) {
  // A feed never fetched is due at once.
  if (state.lastFetch == 0) return 0;
  qint64 due = 0;
  if (state.failures > 0 && state.dueReason == DueReason::RetryAfter) {
    due = state.notBefore;  // the server said when: no back-off on top of it
  } else if (state.failures > 0) {
    // Example: interval 30 min with 3 failures gives a due time 2 hours after the last fetch.
    due = state.lastFetch + intervalMs * BackOffSteps(state.failures);
  } else {
    // The sooner value can only shorten the interval, and a longer channel hint wins over both:
    // sooner 10 min with hint 60 min waits 60 min.
    const qint64 own = state.soonerMs > 0 ? std::min(state.soonerMs, intervalMs) : intervalMs;
    due = state.lastFetch + std::max(own, state.hintMs);
  }
  // notBefore, from the server's freshness or Retry-After, is a floor in every case.
  return PastSkipped(std::max(due, state.notBefore), state.skip);
}

FeedState AfterFetch(FeedState state, const FetchOutcome& outcome, qint64 intervalMs) {
  const qint64 now = outcome.now;
  state.lastFetch = now;
  state.outcome = outcome.status;
  // A body or a 304 clears the failure count.
  if (outcome.answered) {
    state.failures = 0;
    // Freshness is capped at a day; 0 leaves no floor.
    const qint64 fresh = std::min(FreshForMs(outcome.cacheControl, outcome.expires, outcome.date), schedule::kLongestWaitMs);
    state.notBefore = fresh > 0 ? now + fresh : 0;
    // Hints, the skip mask and the sooner value are renewed only when hints came with the fetch;
    // otherwise the stored ones stay.
    if (outcome.hints) {
      state.hintMs = std::min(ChannelIntervalMs(*outcome.hints), schedule::kLongestWaitMs);
      state.skip = SkipMask(*outcome.hints);
      state.soonerMs = Sooner(state.soonerMs, outcome, intervalMs);
    }
    // The due time is computed before the reason is updated; with failures at 0, NextDue only
    // takes the success branch, where the reason is not read.
    state.due = NextDue(state, intervalMs);
    // ServerHint when the server's floor or the channel's interval reaches past one interval from
    // now; else Sooner when an adaptive value is set.
    state.dueReason = state.notBefore > now + intervalMs || state.hintMs > intervalMs ? DueReason::ServerHint
                      : state.soonerMs > 0                                           ? DueReason::Sooner
                                                                                     : DueReason::Interval;
    return state;
  }
  ++state.failures;
  std::optional<qint64> wait;
  // Retry-After is heeded only on 429 and 503.
  if (outcome.status == 429 || outcome.status == 503) wait = RetryAfterMs(outcome.retryAfter, now);
  state.notBefore = wait ? now + std::min(*wait, schedule::kLongestWaitMs) : 0;
  // The reason is set before NextDue, so a Retry-After time is used as it stands, without
  // back-off.
  state.dueReason = wait ? DueReason::RetryAfter : DueReason::BackOff;
  state.due = NextDue(state, intervalMs);
  // Spread, so feeds of one host that failed together do not come back together.
  const qint64 steps = BackOffSteps(state.failures);
  // Example: interval 30 min, 2 failures, jitter 0.5 gives 30*2*0.25*0.5, which is 7.5 minutes
  // added. Jitter is clamped to 0..1.
  const qint64 spread = qint64(double(intervalMs) * double(steps) * 0.25 * std::clamp(outcome.jitter, 0.0, 1.0));
  // Only the back-off is spread, and the result stays within kMaxBackOff intervals from now.
  if (!wait) state.due = std::min(state.due + spread, now + intervalMs * schedule::kMaxBackOff);
  return state;
}
