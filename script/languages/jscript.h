// Registers the JScript grammar under the name "JScript".
#pragma once

void RegisterJScript();
