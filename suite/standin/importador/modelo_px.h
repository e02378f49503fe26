// The px sections of a company description after they were read and
// checked. Internal to the importer.
#pragma once

namespace qv::suite::importador {

struct PXLido {};

}  // namespace qv::suite::importador
