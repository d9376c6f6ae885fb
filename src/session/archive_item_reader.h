#pragma once
// How the program's reader shows one item stored in the archive.

#include <optional>

#include "archive/archive.h"

std::optional<ArchivedItem> ReadArchivedItem(const QString& itemXml);
