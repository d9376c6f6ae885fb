#pragma once
// The tray icon with the count of new items drawn on it: a red badge in its lower right corner
// with white figures, sized for the small icons of a panel (16, 22 and 24 pixels).

#include <QIcon>
#include <QImage>
#include <QRect>
#include <QString>

// What the badge says: the count, or "99+" above 99; nothing at 0.
QString BadgeText(int count);
// Where the badge goes on an icon of `size` pixels for `count`; empty at 0.
QRect BadgeRect(int count, int size);
// The icon at `size` pixels with the badge of `count` on it; the icon as it is at 0.
QImage BadgedImage(const QIcon& icon, int count, int size);
// The icon at every size a panel asks for, each with its badge.
QIcon BadgedIcon(const QIcon& icon, int count);
