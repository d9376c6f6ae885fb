/*
 * Each jthread joins when destroyed, so the defaulted destructor waits for all three workers to
 * end before it returns.
 */
#include "platform/start_warm_up.h"

#include <fontconfig/fontconfig.h>

#include <QDBusConnection>
#include <QFontDatabase>

FontConfigWarmUp::FontConfigWarmUp() : worker_([] { FcInit(); }) {}

StartWarmUp::StartWarmUp(FontConfigWarmUp& fontConfig)
    : fontConfig_(std::move(fontConfig.worker_)),
      fonts_([] { QFontDatabase::families(); }),
      bus_([] { QDBusConnection::sessionBus(); }) {}

StartWarmUp::~StartWarmUp() = default;
