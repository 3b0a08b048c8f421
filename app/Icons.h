#pragma once
#include <QIcon>
#include <QPixmap>

namespace qm {

// The pictures of the image list, drawn here so they share one look at every
// size. Indexes: 0 new project, 3 open project, 7 save project, 148 scan unit;
// any other index gives an empty icon.
QIcon ImageListIcon(int imageIndex);

// The program's picture: the about box shows it at 140 x 218.
QPixmap ProgramPicture(int width = 140, int height = 218);

// The window icon: a quill over a page.
QIcon ProgramIcon();

}  // namespace qm
