// The bitmap record (DIBREC) and the tile-grid header (DIBTILEHDR), with the
// readers and writers of their bytes: the format's own (see <kvd/format.h>,
// which also describes the plain and run-length-coded rows).
#pragma once

#include <windows.h>

#include <kvd/format.h>

using kvd::DIBREC;
using kvd::DIBREC_NOIMAGE;
using kvd::DIBREC_OPAQUE;
using kvd::DIBREC_RLE;
using kvd::DIBREC_RLE32;
using kvd::DIBTILEHDR;
using kvd::ReadDibRec;
using kvd::ReadDibTileHdr;
using kvd::WriteDibRec;
using kvd::WriteDibTileHdr;

constexpr UINT kDibRecSize = kvd::kDibRecSize;
constexpr UINT kDibTileHdrSize = kvd::kTileHdrSize;
