#pragma once
// Coordinates as text for the GPS window: what boxes, tags and files show,
// and the one reader of typed and stored coordinates. Files and tags always
// carry a point, whatever the user's number format.
#include <optional>
#include <string>
#include <string_view>

namespace terva::gps {

// "0.000000" pattern; exactly 0 gives "0.0" (no coordinate).
std::string FormatCoordinate(double value);
// Plain decimal text of at most 15 significant digits, no exponent, no
// grouping: 146.5, -36.25, 0.
std::string CoordinateText(double value);
// A number typed or stored as a coordinate: blanks around it, a sign, digits
// and at most one decimal mark, "." or ",". Nothing else: no grouping, no
// exponent, no letters. Empty answer for anything else.
std::optional<double> ReadCoordinate(std::string_view text);
// Degrees and whole minutes of a grid line ("-35° 30'"), to the nearest
// minute, the sign kept for values between 0 and -1.
std::string DegreesMinutesText(double value);
// The text between double quotes, as it stands.
std::string Quoted(std::string_view text);

// The four edges of a picture placed on the earth.
struct OverlayEdges {
    double north = 0;
    double south = 0;
    double east = 0;
    double west = 0;
};
// The one-overlay KML file placing the picture (its bare file name): 18
// lines, each ending in CR LF.
std::string GroundOverlayKml(std::string_view pictureName, const OverlayEdges& edges);

}  // namespace terva::gps
