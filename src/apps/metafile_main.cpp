// ZQMETAFILE IN OUT: turns one picture in a Windows metafile (WMF or EMF) into an SVG file. The programs run
// it as a process of its own and under a time limit, because the libraries that read metafiles are old C
// code: a hostile picture may crash or hang this process, but never a user's window.

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "apps/metafile_records.h"

namespace {

using zq::AddPlaceableHeader;
using Bytes = std::vector<unsigned char>;

bool IsEnhanced(const Bytes& bytes) {
    constexpr size_t kSignatureAt = 40;
    return bytes.size() >= kSignatureAt + 4 &&
           std::string(bytes.begin() + kSignatureAt, bytes.begin() + kSignatureAt + 4) == " EMF";
}

std::string SvgOfEnhanced(Bytes& bytes) {
    generatorOptions options{};
    std::string nameSpace;
    options.nameSpace = nameSpace.data();
    options.svgDelimiter = true;
    options.emfplus = true;
    char* out = nullptr;
    size_t length = 0;
    std::string svg;
    if (emf2svg(reinterpret_cast<char*>(bytes.data()), bytes.size(), &out, &length, &options) != 0 &&
        out != nullptr) {
        svg.assign(out, length);
    }
    std::free(out);
    return svg;
}

std::string SvgOfStandard(Bytes& bytes) {
    AddPlaceableHeader(bytes);
    wmfAPI* api = nullptr;
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    if (wmf_api_create(&api, WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL, &options) != wmf_E_None) {
        return {};
    }
    std::string svg;
    wmfD_Rect box{};
    wmf_svg_t* device = WMF_SVG_GetData(api);
    if (wmf_mem_open(api, bytes.data(), static_cast<long>(bytes.size())) == wmf_E_None &&
        wmf_scan(api, 0, &box) == wmf_E_None) {
        unsigned int width = 0;
        unsigned int height = 0;
        constexpr double kPixelsPerInch = 96;
        wmf_display_size(api, &width, &height, kPixelsPerInch, kPixelsPerInch);
        std::string description = "picture";
        device->out = wmf_stream_create(api, nullptr);
        device->Description = description.data();
        device->bbox = box;
        device->width = width;
        device->height = height;
        if (wmf_play(api, 0, &box) == wmf_E_None) {
            char* out = nullptr;
            unsigned long length = 0;
            wmf_stream_destroy(api, device->out, &out, &length);
            if (out != nullptr) {
                svg.assign(out, length);
            }
        }
        wmf_mem_close(api);
    }
    wmf_api_destroy(api);
    return svg;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary | std::ios::ate);
    Bytes bytes(std::max<std::streamoff>(in.tellg(), 0));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) {
        return 1;
    }
    const std::string svg = IsEnhanced(bytes) ? SvgOfEnhanced(bytes) : SvgOfStandard(bytes);
    if (svg.empty()) {
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << svg;
    return out.good() ? 0 : 1;
}
