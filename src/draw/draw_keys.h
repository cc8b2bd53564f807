#pragma once
// The settings of the print set-up and the preview windows, each named once.
#include "runtime/settings/setting_key.h"

namespace terva::keys {

// --- Print set-up -----------------------------------------------------------
inline constexpr SettingKey PrintUseDefault{"Print", "UseDefault", "0"};
inline constexpr SettingKey PrintOrientation{"Print", "Orientation", "1"};
// Its default, the printer in use, is known only at run time.
inline constexpr SettingKey PrintPrinter{"Print", "Printer", ""};
inline constexpr SettingKey PrintMonochrome{"Print", "Monochrome", "0"};
// Where the last PDF file went, kept across starts: the next box opens there.
inline constexpr SettingKey PrintPdfFolder{"Print", "PdfFolder", ""};

// --- Previews ---------------------------------------------------------------
// The report preview's zoom: an index into its scale list.
inline constexpr SettingKey PreviewScale{"Preview", "Scale", "1"};
// The graph preview's, read by its window and written by its logic.
inline constexpr SettingKey GraphPreviewMargins{"GraphPreview", "Margins", "0"};
inline constexpr SettingKey GraphPreviewScaleFactor{"GraphPreview", "ScaleFactor", "75 %"};

}  // namespace terva::keys
