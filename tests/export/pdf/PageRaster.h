#pragma once

#include "export/pdf/PDFTestSupport.h"

#include <filesystem>
#include <sstream>
#include <string>

namespace vellory::pdftesting {

// One page of a PDF file rendered in grey by pdftoppm; at 72 dots per inch a pixel is a point.
struct PageRaster {
    int width = 0;
    int height = 0;
    std::string pixels;

    // The grey at the point, in pixels from the top left: 0 is black, 255 white.
    int at(double x, double yFromTop) const
    {
        return static_cast<unsigned char>(
            pixels[static_cast<std::size_t>(int(yFromTop)) * std::size_t(width) + std::size_t(int(x))]);
    }
};

inline PageRaster renderedPage(const std::filesystem::path& file, int page, int dotsPerInch = 72)
{
    const std::string pgm = commandOutput({"pdftoppm", "-r", std::to_string(dotsPerInch), "-gray", "-f",
        std::to_string(page), "-l", std::to_string(page), file.string()});
    std::istringstream header(pgm);
    std::string magic;
    int maximum = 0;
    PageRaster raster;
    header >> magic >> raster.width >> raster.height >> maximum;
    header.get();
    raster.pixels = pgm.substr(static_cast<std::size_t>(header.tellg()));
    return raster;
}

} // namespace vellory::pdftesting
