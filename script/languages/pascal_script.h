// Registers the PascalScript grammar under the name "PascalScript".
#pragma once

void RegisterPascalScript();
