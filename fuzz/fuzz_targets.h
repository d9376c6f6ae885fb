#pragma once
// What each fuzz harness does with one input, shared by the fuzzers and by the test that
// runs every input kept in fuzz/corpus. A broken property aborts, so the fuzzer keeps the
// input and the test fails on it.

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <map>

using FuzzTarget = std::function<void(QByteArrayView input)>;

// By name, as the corpus folders and the fuzzer programs are named.
const std::map<QString, FuzzTarget>& FuzzTargets();
