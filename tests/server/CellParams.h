#pragma once
// A placement's room message fields, as the set-up screen sends them, for the zone tests.
#include "host/net/Wire.h"

namespace testnet {

inline host::net::Params CellParams(int quad, int army, int column, int row) {
    host::net::Params p;
    p.PutInt("QUAD_ID", quad);
    p.PutInt("ARMY_ID", army);
    p.PutInt("COLUMN", column);
    p.PutInt("ROW", row);
    return p;
}

}  // namespace testnet
