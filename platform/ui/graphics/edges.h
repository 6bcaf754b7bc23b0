// Classic three-dimensional edges and frame controls (buttons, check boxes,
// radio buttons, scroll arrows, caption buttons), painted by hand in the
// classic palette so that they look the same on every desktop.
#pragma once

#include "platform/ui/graphics/color.h"
#include "platform/ui/graphics/geometry.h"

class TCanvas;

// DrawEdge: edge kinds (outer and inner border of each side).
constexpr unsigned BDR_RAISEDOUTER = 0x0001;
constexpr unsigned BDR_SUNKENOUTER = 0x0002;
constexpr unsigned BDR_RAISEDINNER = 0x0004;
constexpr unsigned BDR_SUNKENINNER = 0x0008;
constexpr unsigned BDR_OUTER = 0x0003;
constexpr unsigned BDR_INNER = 0x000C;
constexpr unsigned BDR_RAISED = 0x0005;
constexpr unsigned BDR_SUNKEN = 0x000A;
constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;

// DrawEdge: which sides, and how.
constexpr unsigned BF_LEFT = 0x0001;
constexpr unsigned BF_TOP = 0x0002;
constexpr unsigned BF_RIGHT = 0x0004;
constexpr unsigned BF_BOTTOM = 0x0008;
constexpr unsigned BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr unsigned BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr unsigned BF_MIDDLE = 0x0800;  // fill the inside with clBtnFace
constexpr unsigned BF_SOFT = 0x1000;    // inner border lighter on the raised side
constexpr unsigned BF_ADJUST = 0x2000;  // shrink the rectangle by the drawn edge
constexpr unsigned BF_FLAT = 0x4000;    // one shadow-coloured line
constexpr unsigned BF_MONO = 0x8000;    // one window-frame-coloured line

// DrawFrameControl: kinds.
constexpr unsigned DFC_CAPTION = 1;
constexpr unsigned DFC_SCROLL = 3;
constexpr unsigned DFC_BUTTON = 4;

// DrawFrameControl: parts and states.
constexpr unsigned DFCS_CAPTIONCLOSE = 0x0000;
constexpr unsigned DFCS_CAPTIONMIN = 0x0001;
constexpr unsigned DFCS_CAPTIONMAX = 0x0002;
constexpr unsigned DFCS_CAPTIONRESTORE = 0x0003;
constexpr unsigned DFCS_SCROLLUP = 0x0000;
constexpr unsigned DFCS_SCROLLDOWN = 0x0001;
constexpr unsigned DFCS_SCROLLLEFT = 0x0002;
constexpr unsigned DFCS_SCROLLRIGHT = 0x0003;
constexpr unsigned DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr unsigned DFCS_BUTTONCHECK = 0x0000;
constexpr unsigned DFCS_BUTTONRADIO = 0x0004;
constexpr unsigned DFCS_BUTTON3STATE = 0x0008;
constexpr unsigned DFCS_BUTTONPUSH = 0x0010;
constexpr unsigned DFCS_INACTIVE = 0x0100;
constexpr unsigned DFCS_PUSHED = 0x0200;
constexpr unsigned DFCS_CHECKED = 0x0400;
constexpr unsigned DFCS_ADJUSTRECT = 0x2000;  // push button: rect becomes the face inside the edge
constexpr unsigned DFCS_FLAT = 0x4000;
constexpr unsigned DFCS_MONO = 0x8000;

// Draws the edge on the chosen sides of rect; with BF_ADJUST rect shrinks to
// what lies inside it. Returns false for a null canvas.
bool DrawEdge(TCanvas* canvas, TRect& rect, unsigned edge, unsigned flags);
// Draws a frame control filling rect. Returns false for an unknown kind.
bool DrawFrameControl(TCanvas* canvas, TRect& rect, unsigned kind, unsigned state);
// width one-pixel frames, top-left in topColor and bottom-right in
// bottomColor; rect shrinks by width on every side.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

enum TGradientDirection { gdHorizontal, gdVertical };
// Blends from startColor to endColor across rect (left to right or top to bottom).
void GradientFillRect(TCanvas* canvas, const TRect& rect, TColor startColor, TColor endColor,
                      TGradientDirection direction);
