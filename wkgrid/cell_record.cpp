/*
 * Restamps a record's formula stage in place.
 */
#include "wkgrid/cell_record.h"

namespace wk {

void SetRecordStage(CellRecord& record, uint8_t stage) {
  // LocateRecord rejects stages 3 to 15.
  record.bytes[11] = static_cast<uint8_t>(record_bytes::Tag | stage);
}

}  // namespace wk
