// A drop-down list drawn as an edit box is drawn: the base colour as background, the text colour for the
// text and the arrow, no button gradient (a style's button shading lightens and greys a strong background
// colour until white text on it can hardly be read). Its list opens in the same colours.
#pragma once

class QComboBox;

// Call after the list's Base and Text colours are set: the open list takes them over.
void drawAsEditBox(QComboBox *list);
