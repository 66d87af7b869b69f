/*
 * Turns a stream's Filter and DecodeParms entries into an ordered chain of (filter name, parameter
 * dictionary) pairs, then runs the stream bytes through each decoder in turn. Every entry is read
 * through resolve_through, which follows references up to max_reference_hops and gives null when
 * no resolver is set. Flate and LZW output then goes through apply_predictor, which reads
 * Predictor, Colors, BitsPerComponent and Columns. Each decoder is capped at
 * max_decoded_stream_bytes, and a partial result survives a decode error unless the cap was hit.
 * The first filter that fails ends the whole chain.
 */
#include <vector>

#include "document/decoded_stream.h"

#include "document/stream_filters.h"

namespace quirelle {
namespace {

// Long chains are never written by real producers; a bound keeps a crafted
// chain of thousands of filters cheap.
constexpr size_t max_filter_chain = 16;

// Gives `fallback` when there is no dictionary, when the entry is missing or not an integer, or
// when it lies outside ±2^30, so the int cast cannot overflow; e.g. Columns 5000000000 reads as 1.
int int_param(const ObjectResolver& resolve, const Dictionary* params, std::string_view key, int fallback) {
  if (!params) return fallback;
  auto v = as_integer(resolve_through(resolve, params->find(key)));
  if (!v || *v < -(1 << 30) || *v > (1 << 30)) return fallback;
  return int(*v);
}

std::string apply_predictor(const ObjectResolver& resolve, const Dictionary* params, std::string data,
                            std::string& error) {
  PredictorParams p;
  p.predictor = int_param(resolve, params, "Predictor", 1);
  // A Predictor of 1, an absent one or any negative one means no prediction, so the data passes
  // through untouched and `error` stays empty.
  if (p.predictor < 2) return data;
  p.colors = int_param(resolve, params, "Colors", 1);
  p.bits_per_component = int_param(resolve, params, "BitsPerComponent", 8);
  p.columns = int_param(resolve, params, "Columns", 1);
  std::string out;
  // undo_predictor writes into `out` under the same size bound; its message, empty on success,
  // comes back through `error`.
  error = undo_predictor(data, p, out, max_decoded_stream_bytes);
  return out;
}

// Runs one filter; "" on success. Names include the inline-image
// abbreviations.
std::string apply_filter(const ObjectResolver& resolve, std::string_view name, const Dictionary* params,
                         std::string& data) {
  std::string out, error;
  const size_t limit = max_decoded_stream_bytes;
  if (name == "FlateDecode" || name == "Fl") {
    error = decode_flate(data, out, limit);
    // The predictor also runs on output from a damaged stream as long as something decoded; a
    // predictor error is reported only when decoding itself succeeded, so the decode error takes
    // precedence.
    if (error.empty() || !out.empty()) {
      std::string predictor_error;
      out = apply_predictor(resolve, params, std::move(out), predictor_error);
      if (error.empty()) error = predictor_error;
    }
  } else if (name == "LZWDecode" || name == "LZW") {
    // EarlyChange defaults to 1, and any nonzero value selects the early code-width change.
    error = decode_lzw(data, int_param(resolve, params, "EarlyChange", 1) != 0, out, limit);
    if (error.empty() || !out.empty()) {
      std::string predictor_error;
      out = apply_predictor(resolve, params, std::move(out), predictor_error);
      if (error.empty()) error = predictor_error;
    }
  } else if (name == "ASCIIHexDecode" || name == "AHx") {
    error = decode_ascii_hex(data, out, limit);
  } else if (name == "ASCII85Decode" || name == "A85") {
    error = decode_ascii85(data, out, limit);
  } else if (name == "RunLengthDecode" || name == "RL") {
    error = decode_run_length(data, out, limit);
  } else if (name == "Crypt") {
    return {};  // the reader has already decrypted the data
  } else {
    return "unsupported filter " + std::string(name);
  }
  // Damaged streams are common; what decoded before the damage is kept,
  // except past the size bound, which always fails.
  if (!error.empty() && (out.empty() || error == output_limit_error)) return error;
  // The next filter in the chain reads this filter's output, full or partial, from `data`.
  data = std::move(out);
  return {};
}

}  // namespace

// Gives null on a missing object, on a missing resolver, or after max_reference_hops hops, so a
// reference cycle still ends.
const Object* resolve_through(const ObjectResolver& resolve, const Object* object) {
  for (int hop = 0; object && object->is(ObjectKind::Reference); ++hop) {
    if (hop >= max_reference_hops || !resolve) return nullptr;
    object = resolve(std::get<ObjectId>(object->value));
  }
  return object;
}

Outcome<std::string> decoded_stream(const Stream& stream, const ObjectResolver& resolve) {
  // Both entries may be indirect, and so may each array element, hence the repeated
  // resolve_through.
  const Object* filter = resolve_through(resolve, stream.dict.find("Filter"));
  const Object* parms = resolve_through(resolve, stream.dict.find("DecodeParms"));
  std::vector<std::pair<std::string_view, const Dictionary*>> chain;
  // A single filter name takes a dictionary DecodeParms, or the first element when DecodeParms is
  // an array.
  if (auto name = as_name(filter)) {
    const Array* parms_array = as_array(parms);
    const Dictionary* p = parms_array && !parms_array->items.empty()
                              ? as_dict(resolve_through(resolve, &parms_array->items[0]))
                              : as_dict(parms);
    chain.emplace_back(*name, p);
  } else if (const Array* names = as_array(filter)) {
    const Array* parms_array = as_array(parms);
    for (size_t i = 0; i < names->items.size(); ++i) {
      auto n = as_name(resolve_through(resolve, &names->items[i]));
      // A filter element that is not a name fails the whole stream rather than being skipped.
      if (!n) return Outcome<std::string>::failure("invalid filter entry");
      // Parameter i comes from element i of a DecodeParms array; a lone DecodeParms dictionary
      // applies only to the first filter, and a missing or non-dictionary entry means the
      // defaults.
      const Dictionary* p = nullptr;
      if (parms_array && i < parms_array->items.size())
        p = as_dict(resolve_through(resolve, &parms_array->items[i]));
      else if (i == 0)
        p = as_dict(parms);
      chain.emplace_back(*n, p);
    }
  } else if (filter && !filter->is(ObjectKind::Null)) {
    return Outcome<std::string>::failure("invalid filter entry");
  }
  // Checked before any decoding, so a chain of 17 names costs nothing to reject.
  if (chain.size() > max_filter_chain) return Outcome<std::string>::failure("too many filters");
  // A copy, so that each filter can replace the data in place.
  std::string data(stream.data.view());
  for (auto& [name, params] : chain) {
    std::string error = apply_filter(resolve, name, params, data);
    if (!error.empty()) return Outcome<std::string>::failure(std::move(error));
  }
  return Outcome<std::string>::success(std::move(data));
}

}  // namespace quirelle
