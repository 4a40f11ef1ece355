// Types and constants of the Win32 slice the engine's frame calls: handles,
// message records and the window, message, system-command, show, class,
// process, memory and input-method values, with the numbers the system uses.
// Section index: handles and scalars; records; window styles and classes;
// messages and their parameters; system commands; show, position and hit
// values; processes and tokens; memory; input method; GDI.
#pragma once
#include <cstdint>

namespace Platform::Win32 {
// --- handles and scalars ---------------------------------------------------------
typedef struct HWND__*     HWND;
// The handle structs are only declared, so handles cannot be dereferenced, and the compiler
// rejects an HDC where an HWND is wanted.
typedef struct HINSTANCE__* HINSTANCE;
typedef HINSTANCE          HMODULE;
typedef struct HICON__*    HICON;
// The same type as HICON, so CreateIconIndirect's result serves as a cursor without a cast, and
// DestroyIcon accepts it.
typedef HICON              HCURSOR;
typedef struct HBRUSH__*   HBRUSH;
// A type of its own, not void*, so an HFONT or HBITMAP needs a cast to be passed as one.
typedef struct HGDIOBJ__*  HGDIOBJ;
typedef struct HDC__*      HDC;
typedef struct HBITMAP__*  HBITMAP;
typedef struct HIMC__*     HIMC;
typedef struct HDROP__*    HDROP;
typedef struct HKL__*      HKL;
// Other handles convert to this implicitly, but going back needs a cast.
typedef void*              HANDLE;

// An int32_t, not bool: any non-zero value counts as true, so test against FALSE rather than for
// equality with TRUE.
typedef int32_t   BOOL;
typedef uint32_t  UINT;
// Fixed at 32 bits, since unsigned long is 64 bits wide on 64-bit Linux and would change the
// record layouts below. LONG is fixed for the same reason.
typedef uint32_t  DWORD;
typedef uint16_t  WORD;
typedef uint16_t  ATOM;
typedef uint16_t  LANGID;
typedef int32_t   LONG;
typedef int32_t   HRESULT;
// WPARAM, LPARAM and LRESULT are as wide as a pointer, because messages can carry pointers and
// handles in them.
typedef uintptr_t WPARAM;
typedef intptr_t  LPARAM;
typedef intptr_t  LRESULT;
typedef uintptr_t DWORD_PTR;
// Must be cast to the function's real signature before it is called.
typedef void (*FARPROC)();

constexpr BOOL    TRUE = 1, FALSE = 0;
// With the top bit set E_FAIL is negative, which is how HRESULT failures are told from successes.
constexpr HRESULT S_OK = 0, E_FAIL = int32_t(0x80004005u);
constexpr DWORD   INFINITE = 0xFFFFFFFFu;
// Not null, so a null check does not catch it. It is inline const because reinterpret_cast is not
// allowed in a constant expression.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t(-1));

constexpr WORD LOWORD(uintptr_t v) { return WORD(v & 0xFFFF); }
// Takes bits 16 to 31 and ignores higher ones: 0x00780064 gives 0x78 here and 0x64 from LOWORD.
constexpr WORD HIWORD(uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
// The casts to uint16_t stop a negative low part from spilling into the high one: (-5, 10) gives
// 0x000AFFFB. A reader must cast each word to a signed 16-bit type to get -5 back.
constexpr LPARAM MAKELPARAM(int lo, int hi) { return LPARAM(uint32_t(uint16_t(lo)) | (uint32_t(uint16_t(hi)) << 16)); }

// --- records ----------------------------------------------------------------------
struct POINT { LONG x, y; };
// right and bottom lie just outside the area, so the width is right - left with no extra 1.
struct RECT { LONG left, top, right, bottom; };

struct MSG {
  HWND   hwnd;
  UINT   message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD  time;
  POINT  pt;
};

// A plain function pointer: a lambda converts to it only if it captures nothing.
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// As in the system's own record, cbSize is to hold the size of the struct. Texts are char16_t
// because wchar_t is 32 bits on Linux, while Windows wide text is UTF-16.
struct WNDCLASSEXW {
  UINT            cbSize;
  UINT            style;
  WNDPROC         lpfnWndProc;
  int             cbClsExtra, cbWndExtra;
  HINSTANCE       hInstance;
  HICON           hIcon;
  HCURSOR         hCursor;
  HBRUSH          hbrBackground;
  const char16_t* lpszMenuName;
  const char16_t* lpszClassName;
  HICON           hIconSm;
};

// The SWP_ bits in flags tell which of the other fields to ignore, so look at them before using x,
// y, cx or cy.
struct WINDOWPOS {
  HWND hwnd, hwndInsertAfter;
  int  x, y, cx, cy;
  UINT flags;
};

// cbData counts bytes, not characters, so UTF-16 text of 10 units needs 20.
struct COPYDATASTRUCT {
  uintptr_t dwData;
  DWORD     cbData;
  void*     lpData;
};

struct FLASHWINFO {
  UINT  cbSize;
  HWND  hwnd;
  DWORD dwFlags;
  UINT  uCount;
  DWORD dwTimeout;
};

// The five DWORDs and 128 UTF-16 units make 20 + 256 = 276 bytes, the size dwOSVersionInfoSize is
// meant to hold.
struct OSVERSIONINFOW {
  DWORD    dwOSVersionInfoSize;
  DWORD    dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformId;
  char16_t szCSDVersion[128];
};

// --- window styles and classes ------------------------------------------------------
constexpr DWORD WS_OVERLAPPED   = 0x00000000;
// Uses bit 31, so styles must stay in an unsigned type; as a LONG such a style would be negative.
constexpr DWORD WS_POPUP        = 0x80000000;
constexpr DWORD WS_CHILD        = 0x40000000;
constexpr DWORD WS_MINIMIZE     = 0x20000000;
constexpr DWORD WS_VISIBLE      = 0x10000000;
constexpr DWORD WS_DISABLED     = 0x08000000;
constexpr DWORD WS_MAXIMIZE     = 0x01000000;
// Compare with (style & WS_CAPTION) == WS_CAPTION: a window with just a border gives 0x00800000,
// which is non-zero but no caption.
constexpr DWORD WS_CAPTION      = 0x00C00000; // WS_BORDER | WS_DLGFRAME
constexpr DWORD WS_BORDER       = 0x00800000;
constexpr DWORD WS_DLGFRAME     = 0x00400000;
constexpr DWORD WS_SYSMENU      = 0x00080000;
constexpr DWORD WS_THICKFRAME   = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX  = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX  = 0x00010000;

// Extended styles live in a separate word from the WS_ styles, so the two sets must not be mixed.
constexpr DWORD WS_EX_TOPMOST     = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;

constexpr UINT CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_NOCLOSE = 0x0200;

// Frame metrics of this system, the numbers AdjustWindowRect adds.
constexpr int CAPTION_HEIGHT = 23, SIZING_FRAME = 8, BORDER = 3;

// --- messages and their parameters --------------------------------------------------
constexpr UINT WM_NULL                 = 0x0000;
constexpr UINT WM_CREATE               = 0x0001;
constexpr UINT WM_DESTROY              = 0x0002;
constexpr UINT WM_MOVE                 = 0x0003;
constexpr UINT WM_SIZE                 = 0x0005;
constexpr UINT WM_ACTIVATE             = 0x0006;
constexpr UINT WM_SETFOCUS             = 0x0007;
constexpr UINT WM_KILLFOCUS            = 0x0008;
constexpr UINT WM_PAINT                = 0x000F;
constexpr UINT WM_CLOSE                = 0x0010;
constexpr UINT WM_QUIT                 = 0x0012;
constexpr UINT WM_ERASEBKGND           = 0x0014;
constexpr UINT WM_SHOWWINDOW           = 0x0018;
constexpr UINT WM_ACTIVATEAPP          = 0x001C;
constexpr UINT WM_SETCURSOR            = 0x0020;
constexpr UINT WM_MOUSEACTIVATE        = 0x0021;
// Comes before the change with a WINDOWPOS in lParam, which the window procedure may still edit;
// WM_WINDOWPOSCHANGED reports the result.
constexpr UINT WM_WINDOWPOSCHANGING    = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED     = 0x0047;
constexpr UINT WM_COPYDATA             = 0x004A;
constexpr UINT WM_INPUTLANGCHANGE      = 0x0051;
constexpr UINT WM_NCDESTROY            = 0x0082;
constexpr UINT WM_NCACTIVATE           = 0x0086;
constexpr UINT WM_KEYDOWN              = 0x0100;
constexpr UINT WM_KEYUP                = 0x0101;
constexpr UINT WM_CHAR                 = 0x0102;
// Keys pressed with Alt held, and F10, arrive as this and not as WM_KEYDOWN, so a handler for all
// keys needs both.
constexpr UINT WM_SYSKEYDOWN           = 0x0104;
constexpr UINT WM_SYSKEYUP             = 0x0105;
constexpr UINT WM_SYSCHAR              = 0x0106;
constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
constexpr UINT WM_IME_ENDCOMPOSITION   = 0x010E;
constexpr UINT WM_IME_COMPOSITION      = 0x010F;
constexpr UINT WM_SYSCOMMAND           = 0x0112;
constexpr UINT WM_TIMER                = 0x0113;
constexpr UINT WM_INITMENUPOPUP        = 0x0117;
constexpr UINT WM_UNINITMENUPOPUP      = 0x0125;
constexpr UINT WM_MOUSEMOVE            = 0x0200;
constexpr UINT WM_LBUTTONDOWN          = 0x0201;
constexpr UINT WM_LBUTTONUP            = 0x0202;
constexpr UINT WM_RBUTTONDOWN          = 0x0204;
constexpr UINT WM_RBUTTONUP            = 0x0205;
constexpr UINT WM_MBUTTONDOWN          = 0x0207;
constexpr UINT WM_MBUTTONUP            = 0x0208;
// Covers both side buttons; HIWORD(wParam) is XBUTTON1 or XBUTTON2.
constexpr UINT WM_XBUTTONDOWN          = 0x020B;
constexpr UINT WM_XBUTTONUP            = 0x020C;
constexpr UINT WM_POWERBROADCAST       = 0x0218;
constexpr UINT WM_ENTERSIZEMOVE        = 0x0231;
constexpr UINT WM_EXITSIZEMOVE         = 0x0232;
constexpr UINT WM_DROPFILES            = 0x0233;
constexpr UINT WM_IME_SETCONTEXT       = 0x0281;
constexpr UINT WM_IME_NOTIFY           = 0x0282;
constexpr UINT WM_IME_COMPOSITIONFULL  = 0x0284;
constexpr UINT WM_IME_SELECT           = 0x0285;
constexpr UINT WM_IME_CHAR             = 0x0286;
constexpr UINT WM_IME_REQUEST          = 0x0288;
constexpr UINT WM_IME_KEYDOWN          = 0x0290;
constexpr UINT WM_IME_KEYUP            = 0x0291;

// WM_ACTIVATE has this in the low word of wParam and the minimised state in the high word, so
// compare LOWORD(wParam).
constexpr WPARAM WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
// Values of WM_SIZE's wParam, not to be swapped with the SW_ ones: minimised is 1 here, while
// SW_SHOWMINIMIZED is 2.
constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;
constexpr WPARAM PBT_APMQUERYSUSPEND = 0, PBT_APMRESUMESUSPEND = 7, PBT_APMSUSPEND = 4;
constexpr WORD   XBUTTON1 = 1, XBUTTON2 = 2;
constexpr LRESULT MA_ACTIVATE = 1;
constexpr UINT   PM_NOREMOVE = 0, PM_REMOVE = 1;

// Virtual keys the frame and the stand-in's keyboard translation name.
constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04, VK_XBUTTON1 = 0x05, VK_XBUTTON2 = 0x06;
// The Shift, Control and Alt codes do not tell left from right.
constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_F4 = 0x73, VK_F10 = 0x79;

// --- system commands ------------------------------------------------------------------
constexpr WPARAM SC_SIZE         = 0xF000;
// The system uses the low four bits of the command itself, so mask before comparing: 0xF012 &
// 0xFFF0 = 0xF010.
constexpr WPARAM SC_MOVE         = 0xF010;
constexpr WPARAM SC_MINIMIZE     = 0xF020;
constexpr WPARAM SC_MAXIMIZE     = 0xF030;
constexpr WPARAM SC_CLOSE        = 0xF060;
constexpr WPARAM SC_KEYMENU      = 0xF100;
constexpr WPARAM SC_RESTORE      = 0xF120;
constexpr WPARAM SC_MONITORPOWER = 0xF170;
// Dragging the caption asks for SC_MOVE with the caption hit code in the low bits.
constexpr WPARAM HTCAPTION = 2, WMSZ_BOTTOMRIGHT = 8;

// --- show, position and hit values ------------------------------------------------------
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_SHOWMAXIMIZED = 3, SW_MAXIMIZE = 3,
              SW_SHOWNOACTIVATE = 4, SW_SHOW = 5, SW_MINIMIZE = 6, SW_RESTORE = 9;

// The NO bits switch a part of the change off, so flags of 0 move, size, reorder and activate the
// window.
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOACTIVATE = 0x0010,
               SWP_FRAMECHANGED = 0x0020, SWP_SHOWWINDOW = 0x0040;
// Null here means the top of the order, not "leave it"; keeping the order takes SWP_NOZORDER.
inline const HWND HWND_TOP = nullptr;
// This and HWND_NOTOPMOST are markers for the insert-after argument, not windows.
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(intptr_t(-2));

constexpr WORD HTCLIENT = 1;
constexpr int  SM_CXSCREEN = 0, SM_CYSCREEN = 1;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr DWORD FLASHW_CAPTION = 1, FLASHW_TRAY = 2, FLASHW_ALL = 3;
constexpr UINT MB_OK = 0, MB_ICONERROR = 0x10, MB_TOPMOST = 0x40000;
constexpr int  IDC_ARROW = 32512;
constexpr int  BLACK_BRUSH = 4;
constexpr int  RT_GROUP_ICON = 14;
// The DM_ bits name the fields of a display mode that are filled in; they combine with OR.
constexpr DWORD CDS_FULLSCREEN = 0x4, DM_BITSPERPEL = 0x40000, DM_PELSWIDTH = 0x80000, DM_PELSHEIGHT = 0x100000,
                DM_DISPLAYFREQUENCY = 0x400000;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0, DISP_CHANGE_FAILED = -1, DISP_CHANGE_BADMODE = -2;

// --- processes and tokens ------------------------------------------------------------------
constexpr DWORD PROCESS_TERMINATE = 0x0001, PROCESS_VM_READ = 0x0010, PROCESS_QUERY_INFORMATION = 0x0400,
                SYNCHRONIZE = 0x00100000;
// The numbers do not follow the priority: normal (0x20) is below idle (0x40), so compare for
// equality only.
constexpr DWORD IDLE_PRIORITY_CLASS = 0x40, BELOW_NORMAL_PRIORITY_CLASS = 0x4000, NORMAL_PRIORITY_CLASS = 0x20,
                ABOVE_NORMAL_PRIORITY_CLASS = 0x8000, HIGH_PRIORITY_CLASS = 0x80;
// Success is 0, so a wait result must not be tested as a truth value.
constexpr DWORD WAIT_OBJECT_0 = 0, WAIT_TIMEOUT = 0x102, WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD TOKEN_QUERY = 0x0008;
constexpr int   TokenElevation = 20;
constexpr DWORD TH32CS_SNAPPROCESS = 0x2;
// Counts the closing zero, which leaves 259 units for the path itself.
constexpr int   MAX_PATH = 260;

struct TOKEN_ELEVATION { DWORD TokenIsElevated; };

// On 64-bit builds th32DefaultHeapID is aligned to 8, which puts 4 bytes of padding before it. The
// fields then end at 564, and the size is rounded up to 568.
struct PROCESSENTRY32W {
  DWORD     dwSize;
  DWORD     cntUsage;
  DWORD     th32ProcessID;
  uintptr_t th32DefaultHeapID;
  DWORD     th32ModuleID;
  DWORD     cntThreads;
  DWORD     th32ParentProcessID;
  LONG      pcPriClassBase;
  DWORD     dwFlags;
  char16_t  szExeFile[MAX_PATH];
};

// --- memory -----------------------------------------------------------------------------------
constexpr DWORD MEM_COMMIT = 0x1000, MEM_RESERVE = 0x2000, MEM_DECOMMIT = 0x4000, MEM_RELEASE = 0x8000;
// The values up to PAGE_EXECUTE_WRITECOPY are alternatives, one per page, while PAGE_NOCACHE is
// added to one with OR. Mask it off before comparing protections.
constexpr DWORD PAGE_NOACCESS = 0x01, PAGE_READONLY = 0x02, PAGE_READWRITE = 0x04, PAGE_WRITECOPY = 0x08,
                PAGE_EXECUTE = 0x10, PAGE_EXECUTE_READ = 0x20, PAGE_EXECUTE_READWRITE = 0x40,
                PAGE_EXECUTE_WRITECOPY = 0x80, PAGE_NOCACHE = 0x200;
constexpr DWORD DLL_PROCESS_DETACH = 0, DLL_PROCESS_ATTACH = 1;

// --- input method ---------------------------------------------------------------------------
constexpr LPARAM GCS_COMPSTR = 0x0008, GCS_COMPCLAUSE = 0x0020, GCS_CURSORPOS = 0x0080, GCS_RESULTSTR = 0x0800;
constexpr WPARAM IMN_CHANGECANDIDATE = 3, IMN_CLOSECANDIDATE = 4, IMN_OPENCANDIDATE = 5;
// The constant is unsigned, so on 64-bit builds the upper half of the LPARAM is zero and the value
// is positive.
constexpr LPARAM ISC_SHOWUIALL = LPARAM(0xC000000F);
constexpr DWORD  IME_CAND_UNKNOWN = 0, IME_CAND_READ = 1, IME_CAND_CODE = 2;

// A candidate list: this header, then dwCount offsets (from the list's start)
// of the candidates' texts, which follow, each ended by a zero.
struct CANDIDATELIST {
  DWORD dwSize, dwStyle, dwCount, dwSelection, dwPageStart, dwPageSize;
  // Declared with one element, but dwCount of them are in use, so the buffer must be larger than
  // the struct. With 3 candidates the texts can start at byte 24 + 3 * 4 = 36 at the earliest.
  DWORD dwOffset[1];
};

// --- GDI ---------------------------------------------------------------------------------------
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr UINT  DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0, BI_BITFIELDS = 3;
constexpr DWORD LCS_sRGB = 0x73524742, LCS_WINDOWS_COLOR_SPACE = 0x57696E20;

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG  biWidth, biHeight; // a negative height: rows top first
  WORD  biPlanes, biBitCount;
  DWORD biCompression, biSizeImage;
  LONG  biXPelsPerMeter, biYPelsPerMeter;
  DWORD biClrUsed, biClrImportant;
};
// bmiColors is likewise only the start of an array: with BI_BITFIELDS three masks follow the
// header, which takes 40 + 12 = 52 bytes, while the struct has 44.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  DWORD            bmiColors[1];
};

struct CIEXYZ { LONG x, y, z; };
struct CIEXYZTRIPLE { CIEXYZ red, green, blue; };
// BITMAPINFOHEADER's 40 bytes, then bit-field masks and colour-space data.
struct BITMAPV5HEADER {
  DWORD        bV5Size;
  LONG         bV5Width, bV5Height; // a positive height: rows bottom first
  WORD         bV5Planes, bV5BitCount;
  DWORD        bV5Compression, bV5SizeImage;
  LONG         bV5XPelsPerMeter, bV5YPelsPerMeter;
  DWORD        bV5ClrUsed, bV5ClrImportant;
  // Each mask marks the bits of its channel in a pixel.
  DWORD        bV5RedMask, bV5GreenMask, bV5BlueMask, bV5AlphaMask;
  DWORD        bV5CSType;
  CIEXYZTRIPLE bV5Endpoints;
  DWORD        bV5GammaRed, bV5GammaGreen, bV5GammaBlue;
  DWORD        bV5Intent, bV5ProfileData, bV5ProfileSize, bV5Reserved;
};
// 40 bytes of basic header, 16 of masks, 4 of colour-space type, 36 of endpoints, 12 of gamma and
// 16 at the end make 124. A changed field type or added padding stops the build here.
static_assert(sizeof(BITMAPV5HEADER) == 124);
} // namespace Platform::Win32
