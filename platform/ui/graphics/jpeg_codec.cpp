// JPEG coding through libjpeg. libjpeg reports fatal errors through
// error_exit, which must not return; ours longjmps back to the function
// that called libjpeg, which then frees libjpeg's state and returns a
// failure that the C++ side turns into EJPEG.
//
// Invariants:
//  1. A function that calls setjmp holds no automatic object with a
//     destructor: a longjmp out of libjpeg would skip it. Images and
//     buffers live in sink objects owned by the caller.
//  2. Source and destination managers never call longjmp themselves; a
//     short input is ended with a fake end-of-image marker, as libjpeg's
//     own memory source does, so truncated files show what they hold.
#include "platform/ui/graphics/jpeg_codec.h"

#include "platform/ui/graphics/image_io.h"
#include "platform/ui/graphics/jpeg_image.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstring>
#include <vector>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  int code;
  char message[JMSG_LENGTH_MAX];
};

extern "C" void ErrorExit(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  errors->code = info->err->msg_code;
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings (a short file, extra bytes) are not worth a console line.
extern "C" void OutputMessage(j_common_ptr) {}

void InstallErrorManager(ErrorManager& errors) {
  jpeg_std_error(&errors.base);
  errors.base.error_exit = ErrorExit;
  errors.base.output_message = OutputMessage;
  errors.code = 0;
  errors.message[0] = '\0';
}

[[noreturn]] void RaiseJpegError(const ErrorManager& errors) {
  throw EJPEG(QStringLiteral("JPEG error #%1: %2").arg(errors.code).arg(QString::fromLocal8Bit(errors.message)));
}

// --- Source manager over bytes in memory ---

const JOCTET kEndOfImage[2] = {0xFF, JPEG_EOI};

extern "C" void InitSource(j_decompress_ptr) {}

extern "C" boolean FillInputBuffer(j_decompress_ptr info) {
  info->src->next_input_byte = kEndOfImage;
  info->src->bytes_in_buffer = 2;
  WARNMS(info, JWRN_JPEG_EOF);
  return TRUE;
}

extern "C" void SkipInputData(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  auto remaining = static_cast<size_t>(count);
  while (remaining > info->src->bytes_in_buffer) {
    remaining -= info->src->bytes_in_buffer;
    FillInputBuffer(info);
  }
  info->src->next_input_byte += remaining;
  info->src->bytes_in_buffer -= remaining;
}

extern "C" void TermSource(j_decompress_ptr) {}

void SetMemorySource(j_decompress_ptr info, jpeg_source_mgr& source, const QByteArray& data) {
  source.init_source = InitSource;
  source.fill_input_buffer = FillInputBuffer;
  source.skip_input_data = SkipInputData;
  source.resync_to_restart = jpeg_resync_to_restart;
  source.term_source = TermSource;
  source.next_input_byte = reinterpret_cast<const JOCTET*>(data.constData());
  source.bytes_in_buffer = static_cast<size_t>(data.size());
  info->src = &source;
}

// --- Destination manager into a growing byte array ---

struct DestinationSink {
  jpeg_destination_mgr base;
  QByteArray output;
  std::vector<JOCTET> chunk = std::vector<JOCTET>(64 * 1024);
};

extern "C" void InitDestination(j_compress_ptr info) {
  auto* sink = static_cast<DestinationSink*>(info->client_data);
  sink->base.next_output_byte = sink->chunk.data();
  sink->base.free_in_buffer = sink->chunk.size();
}

extern "C" boolean EmptyOutputBuffer(j_compress_ptr info) {
  auto* sink = static_cast<DestinationSink*>(info->client_data);
  sink->output.append(reinterpret_cast<const char*>(sink->chunk.data()),
                      static_cast<qsizetype>(sink->chunk.size()));
  InitDestination(info);
  return TRUE;
}

extern "C" void TermDestination(j_compress_ptr info) {
  auto* sink = static_cast<DestinationSink*>(info->client_data);
  sink->output.append(reinterpret_cast<const char*>(sink->chunk.data()),
                      static_cast<qsizetype>(sink->chunk.size() - sink->base.free_in_buffer));
}

// --- Decoding ---

// Where decoded rows go: raw RGB, grey or CMYK rows, converted afterwards.
struct DecodeSink {
  QImage raw;
  bool cmyk = false;
  bool headerOnly = false;
  QSize size;

  unsigned char* Allocate(int width, int height, int components) {
    size = QSize(width, height);
    if (headerOnly) return nullptr;
    const QImage::Format format = components == 1   ? QImage::Format_Grayscale8
                                  : components == 4 ? QImage::Format_RGB32
                                                    : QImage::Format_RGB888;
    raw = QImage(width, height, format);
    return raw.isNull() ? nullptr : raw.bits();
  }
  unsigned char* Row(int y) { return raw.scanLine(y); }
};

bool RunDecoder(const QByteArray& data, int scaleDenominator, bool grayscale,
                             DecodeSink* sink, ErrorManager* errors) {
  jpeg_decompress_struct info;
  jpeg_source_mgr source;
  InstallErrorManager(*errors);
  info.err = &errors->base;
  if (setjmp(errors->jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  SetMemorySource(&info, source, data);
  jpeg_read_header(&info, TRUE);
  info.scale_num = 1;
  info.scale_denom = static_cast<unsigned>(scaleDenominator);
  sink->cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  if (sink->cmyk)
    info.out_color_space = JCS_CMYK;  // libjpeg cannot make RGB of it
  else
    info.out_color_space = grayscale ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_calc_output_dimensions(&info);
  if (!sink->Allocate(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                      info.out_color_components)) {
    if (!sink->headerOnly) ERREXIT(&info, JERR_OUT_OF_MEMORY);
    jpeg_destroy_decompress(&info);
    return true;
  }
  jpeg_start_decompress(&info);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = sink->Row(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

// Adobe writes CMYK inverted; each channel's ink takes away its share.
QImage CmykToRgb(const QImage& raw, bool grayscale) {
  QImage rgb(raw.size(), QImage::Format_RGB32);
  for (int y = 0; y < raw.height(); ++y) {
    const uchar* in = raw.constScanLine(y);
    auto* out = reinterpret_cast<QRgb*>(rgb.scanLine(y));
    for (int x = 0; x < raw.width(); ++x, in += 4) {
      const int k = in[3];
      out[x] = qRgb(in[0] * k / 255, in[1] * k / 255, in[2] * k / 255);
    }
  }
  return grayscale ? rgb.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32)
                   : rgb;
}

// --- Encoding ---

bool RunEncoder(const QImage* image, int quality, bool progressive,
                             DestinationSink* sink, ErrorManager* errors) {
  jpeg_compress_struct info;
  InstallErrorManager(*errors);
  info.err = &errors->base;
  if (setjmp(errors->jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  sink->base.init_destination = InitDestination;
  sink->base.empty_output_buffer = EmptyOutputBuffer;
  sink->base.term_destination = TermDestination;
  info.dest = &sink->base;
  info.client_data = sink;
  const bool grey = image->format() == QImage::Format_Grayscale8;
  info.image_width = static_cast<JDIMENSION>(image->width());
  info.image_height = static_cast<JDIMENSION>(image->height());
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    auto row = const_cast<JSAMPROW>(image->constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data, int scaleDenominator, bool grayscale) {
  const QSize size = JpegSize(data, scaleDenominator);
  CheckPictureSize(size.width(), size.height());
  DecodeSink sink;
  ErrorManager errors;
  if (!RunDecoder(data, scaleDenominator, grayscale, &sink, &errors)) RaiseJpegError(errors);
  if (sink.cmyk) return CmykToRgb(sink.raw, grayscale);
  return sink.raw.convertToFormat(QImage::Format_RGB32);
}

QSize JpegSize(const QByteArray& data, int scaleDenominator) {
  DecodeSink sink;
  sink.headerOnly = true;
  ErrorManager errors;
  if (!RunDecoder(data, scaleDenominator, false, &sink, &errors)) RaiseJpegError(errors);
  return sink.size;
}

QByteArray EncodeJpeg(const QImage& image, int quality, bool grayscale, bool progressive) {
  const QImage input = image.convertToFormat(grayscale ? QImage::Format_Grayscale8
                                                        : QImage::Format_RGB888);
  DestinationSink sink;
  ErrorManager errors;
  if (!RunEncoder(&input, quality, progressive, &sink, &errors)) RaiseJpegError(errors);
  return sink.output;
}
