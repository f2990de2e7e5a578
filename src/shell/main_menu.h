// The main menu: the world's title board runs live behind the sidebar of
// commands until the user confirms quitting.
#pragma once

namespace yeb {

void main_menu();
// Shows the About text.
void show_about();

}  // namespace yeb
