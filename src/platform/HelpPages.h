#pragma once
// The help pages are shipped with the program (help/<context>.html, help/index.html for the
// contents) and open in the user's browser. Each window's "Pomoc" opens its page by context
// number:
//
//   connect(ButtonPomoc, &QPushButton::clicked, this, [] { showHelpPage(600); });
#include <QString>

namespace pyt {

// The page of a context number (0: the contents).
QString helpPage(int context);
// Opens the page; false when it is missing or cannot be opened.
bool openHelpPage(int context);
// Opens the page, telling the user through the Prompter when it cannot.
void showHelpPage(int context);

}
