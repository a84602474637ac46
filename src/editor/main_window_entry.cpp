// TForm1: selecting an entry, typing into the data cells and ending a name edit.
#include "editor/main_window.h"

void TForm1::Edit1MouseDown(QLineEdit*, Qt::MouseButton) {}
void TForm1::Edit1KeyDown(QLineEdit*, int) {}
void TForm1::Edit33MouseDown(QWidget*) {}
void TForm1::Edit33KeyDown(kpx::CellEdit*, int) {}
