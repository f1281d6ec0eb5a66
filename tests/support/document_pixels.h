#pragma once
// A decoded icon image as the editor's document holds it, the way Open and Save's reload make it.

#include "core/surface.h"
#include "formats/icon_reader.h"

namespace vrem::test {

inline core::Result<core::Surface> documentPixels(const core::Result<formats::DecodedIcon>& decoded,
                                                     core::Colour transparent)
{
    if (!decoded.ok())
        return core::Result<core::Surface>::failure(decoded.error);
    return {core::Surface::fromImageKeyed(decoded.value.image, transparent), {}};
}

} // namespace vrem::test
