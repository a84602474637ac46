// TForm1: the show (table and selected record into the controls) and the store (controls into the record).
#include "editor/main_window.h"

void TForm1::Show() {}
void TForm1::Button1Click() {}
