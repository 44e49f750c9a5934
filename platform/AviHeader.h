#pragma once
// The header list of an AVI file ("hdrl": the main header, then one "strl" list per stream
// with its stream header "strh" and stream format "strf"), mended where a chunk claims to run
// past the list it is in. The media engine's AVI reader drops a stream whose header chunk
// does that (a format chunk of 0xfffffff0 bytes loses the picture and plays the sound alone);
// other players read the chunk's own structure and go on, and so does the engine once the
// size is mended here, before the reader sees it.
#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace reelvane {

struct AviHeaderRepair {
    bool declaresPicture = false; // a stream header says "vids" (or "iavs": DV)
    QStringList mended;           // what was mended, in words, for the log
};

// Mends the size fields of `body`, the header list's body, in place: a chunk that runs past
// its list is cut to its own structure's size where that is known (56 bytes for a stream
// header; for a stream format, the picture's or the sound's format as it says or as its kind
// has it, whichever the list goes on after), else to the end of the list.
AviHeaderRepair RepairAviHeader(QByteArray& body);

} // namespace reelvane
