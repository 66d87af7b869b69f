#pragma once
// How code below the document follows indirect references: through a
// function given by whoever holds the objects (the document, or the object
// store while the document is being loaded).

#include <functional>

#include "document/object.h"

namespace quirelle {

// References are followed at most this many times before giving up, which
// also ends reference cycles.
inline constexpr int max_reference_hops = 128;

// The object an indirect reference names, or null when there is none.
using ObjectResolver = std::function<const Object*(ObjectId)>;

// `object` with references followed through `resolve`; an empty resolver
// knows no object, so only direct values are read.
const Object* resolve_through(const ObjectResolver& resolve, const Object* object);

}  // namespace quirelle
