#pragma once
// Captions with accelerator marks, as menus, buttons and tabs draw them: a single "&" marks
// the letter after it and is not drawn; "&&" is one "&" and marks nothing.

#include <QString>

// The text a caption shows.
QString ShownCaption(const QString& caption);
// A caption without its accelerator mark, still to be drawn with marks understood: a single
// "&" goes, a doubled one stays.
QString StripAccelerators(const QString& caption);
