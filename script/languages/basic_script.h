// Registers the BasicScript grammar under the name "BasicScript".
#pragma once

void RegisterBasicScript();
