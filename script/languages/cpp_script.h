// Registers the C++Script grammar under the name "C++Script".
#pragma once

void RegisterCppScript();
