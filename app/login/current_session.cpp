// The process-wide login state.
#include "app/login/current_session.h"

Tyhxx CurrentSession;
bool LoginSucceeded = false;
int LoginFailures = 0;
