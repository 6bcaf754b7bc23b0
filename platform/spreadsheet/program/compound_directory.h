// The directory of a workbook's compound file, checked before freexl reads
// it. freexl hands iconv each directory entry's name with the length the
// entry states; a length past the entry's 64-byte name field makes it read
// the memory beyond (seen under the address sanitizer and valgrind), so such
// a file never reaches it. A directory whose chain of sectors cannot be
// followed within the file is refused too.
#pragma once

// False when the file is a compound file whose directory holds an entry
// naming more than its name field, or whose directory chain leaves the file
// or loops. Files of any other kind are left to freexl, which refuses them.
bool CompoundDirectoryNamesFit(int descriptor);
