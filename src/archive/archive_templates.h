#pragma once

#include <QString>

// Where new items go: the marker stands once, right after the last archived item.
inline const QString kArchiveMarker = QStringLiteral("<aqvnewitems></aqvnewitems>");

// The skeleton of a new archive file, on one line.
QString MakeArchiveChannelTemplate(const QString& applicationTitle, const QString& homePage);
// One archived item with its placeholders, followed by the marker.
QString MakeArchiveItemTemplate();
