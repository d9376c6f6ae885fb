#pragma once
// The tab strip as a screen reader reads it: a page tab list with one page tab per shown
// tab, each with its caption as drawn, its selected state, the count of its new items, its
// place, and an action that chooses it as a click does. Made only when a client asks.

class QObject;
class QAccessibleInterface;
class QString;

// The factory that makes the strip's interface; installed once with the first strip.
QAccessibleInterface* TabSetAccessibleFactory(const QString& className, QObject* object);
void InstallTabSetAccessibility();
