// The one file besides reader_load.cpp that talks to qpdf: decoders it calls
// back while loading.

#include "document/qpdf_decoders.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFStreamFilter.hh>

#include "document/stream_filters.h"

namespace quirelle {
namespace {

// qpdf offers its decoders no context, so what they learn lives per thread.
thread_local size_t refused_count = 0;
// Inputs (by hash) whose decoding was refused, here or in a filter after
// this one. qpdf retries an object stream for every object it holds; a
// repeated bomb is refused at the cost of hashing its stored bytes.
thread_local std::unordered_set<size_t> refused_inputs;

enum class Codec { flate, lzw, run_length };

struct Params {
  PredictorParams predictor;
  bool early_change = true;
};

int integer_param(QPDFObjectHandle params, const char* key, int fallback) {
  QPDFObjectHandle value = params.getKey(key);
  if (!value.isInteger()) return fallback;
  long long v = value.getIntValue();
  return v < -(1 << 30) || v > (1 << 30) ? fallback : int(v);
}

// Collects the whole input, then decodes it at finish(): the filters read a
// stream at most the bound's size, and whole-buffer decoding shares every
// line of our decoders.
class BoundedDecode : public Pipeline {
 public:
  BoundedDecode(Codec codec, Params params, Pipeline* next)
      : Pipeline("bounded decode", next), codec_(codec), params_(params) {}

  void write(unsigned char const* data, size_t len) override {
    input_.append(reinterpret_cast<const char*>(data), len);
  }

  void finish() override {
    const size_t key = std::hash<std::string_view>{}(input_) ^ size_t(codec_);
    if (refused_inputs.count(key)) refuse();
    try {
      std::string out = decode();
      input_.clear();
      getNext()->write(reinterpret_cast<const unsigned char*>(out.data()), out.size());
      getNext()->finish();
    } catch (const std::length_error&) {
      refused_inputs.insert(key);
      throw;
    }
  }

 private:
  [[noreturn]] static void refuse() {
    ++refused_count;
    throw std::length_error(std::string(output_limit_error));
  }

  std::string decode() {
    std::string out, error;
    const size_t limit = max_decoded_stream_bytes;
    if (codec_ == Codec::flate) error = decode_flate(input_, out, limit);
    if (codec_ == Codec::lzw) error = decode_lzw(input_, params_.early_change, out, limit);
    if (codec_ == Codec::run_length) error = decode_run_length(input_, out, limit);
    if (error == output_limit_error) refuse();
    // As for content: what decoded before damage is kept.
    if (!error.empty() && out.empty()) throw std::runtime_error(error);
    if (codec_ == Codec::run_length || params_.predictor.predictor < 2) return out;
    std::string undone;
    error = undo_predictor(out, params_.predictor, undone, limit);
    if (error == output_limit_error) refuse();
    if (!error.empty() && undone.empty()) throw std::runtime_error(error);
    return undone;
  }

  Codec codec_;
  Params params_;
  std::string input_;
};

class BoundedFilter : public QPDFStreamFilter {
 public:
  explicit BoundedFilter(Codec codec) : codec_(codec) {}

  bool setDecodeParms(QPDFObjectHandle parms) override {
    if (parms.isNull()) return true;
    if (!parms.isDictionary()) return false;
    if (codec_ == Codec::run_length) return true;
    PredictorParams& p = params_.predictor;
    p.predictor = integer_param(parms, "/Predictor", 1);
    p.colors = integer_param(parms, "/Colors", 1);
    p.bits_per_component = integer_param(parms, "/BitsPerComponent", 8);
    p.columns = integer_param(parms, "/Columns", 1);
    params_.early_change = integer_param(parms, "/EarlyChange", 1) != 0;
    return true;
  }

  Pipeline* getDecodePipeline(Pipeline* next) override {
    pipeline_ = std::make_unique<BoundedDecode>(codec_, params_, next);
    return pipeline_.get();
  }

 private:
  Codec codec_;
  Params params_;
  std::unique_ptr<Pipeline> pipeline_;
};

void register_filters() {
  for (auto [name, codec] : {std::pair{"/FlateDecode", Codec::flate}, std::pair{"/LZWDecode", Codec::lzw},
                             std::pair{"/RunLengthDecode", Codec::run_length}}) {
    const Codec c = codec;
    QPDF::registerStreamFilter(name, [c] { return std::make_shared<BoundedFilter>(c); });
  }
}

}  // namespace

void use_bounded_qpdf_decoders() {
  static const bool registered = (register_filters(), true);
  (void)registered;
}

size_t qpdf_decodes_refused() { return refused_count; }

}  // namespace quirelle
