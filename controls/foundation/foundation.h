// The data-control foundation in one include: what the grid, edit and picker,
// lookup and dialog, and rich-text subsystems use of it.
#pragma once

#include "platform/ui/core/beep.h"
#include "controls/foundation/control_routines.h"
#include "controls/foundation/controller.h"
#include "controls/foundation/custom_mask_edit.h"
#include "controls/foundation/dataset_properties.h"
#include "controls/foundation/db_custom_edit.h"
#include "controls/foundation/db_picture.h"
#include "controls/foundation/dialog_base.h"
#include "controls/foundation/edit_frame.h"
#include "controls/foundation/field_lists.h"
#include "controls/foundation/intl.h"
#include "controls/foundation/key_helpers.h"
#include "controls/foundation/picture_validator.h"
#include "controls/foundation/published_access.h"
#include "controls/foundation/rich_text.h"
#include "controls/foundation/speed_button.h"
#include "controls/foundation/string_routines.h"
#include "controls/foundation/text_scan.h"
#include "controls/foundation/transparent_panel.h"
