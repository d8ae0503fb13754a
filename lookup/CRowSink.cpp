/*
 * Buffers rows in CRecordRows parts and replays them; TakePart's unchecked cast accepts no other
 * type.
 */
#include "lookup/CRowSink.h"

#include "lookup/CRowPart.h"
#include "lookup/scan/CRecordRows.h"

std::unique_ptr<CRowPart> CRowSink::NewPart() {
    return std::make_unique<CRecordRows>(m_form);
}

bool CRowSink::TakePart(CRowPart& part) {
    return static_cast<CRecordRows&>(part).Replay(*this);
}
