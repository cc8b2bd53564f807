/*
 * Hands out the program context's hooks by reference, for setting and calling.
 */
#include "editors/site_editor/site_editor_hooks.h"

#include "base/kernel/program_context.h"

namespace terva {

SiteEditorHooks& SiteEditorHooksOf() { return Program().Object<SiteEditorHooks>(); }

}  // namespace terva
