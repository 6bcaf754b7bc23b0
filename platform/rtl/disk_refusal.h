// A write the disk refused, told apart by errno wherever it was met (the
// write road, SQLite's files): the disk is full (ENOSPC), the user's quota
// on it is used up (EDQUOT), the file would pass the size a file may have
// (EFBIG), or the medium is read-only, perhaps turned so under the running
// program (EROFS). None is the program's or the file's fault: the user frees
// room, asks for a larger quota or limit, or has the medium made writable,
// and the program leaves what it can do without.
#pragma once

#include <QtCore/QString>

// errorNumber when it is one of the refusals above; 0 for any other errno.
int DiskRefusal(int errorNumber);

// The refusal in the users' words: "磁盘空间已满", "磁盘配额已用完",
// "文件超出了允许的大小", "文件所在的磁盘为只读"; empty for any other errno.
QString DiskRefusalText(int errorNumber);
