// Window systems whose loss cannot be watched: the library's own handling
// stays.
#include "host/desktop/display_connection.h"

namespace cellview {

void DisplayConnection::watch(SDL_Window*) {}

}  // namespace cellview
