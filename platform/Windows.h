// Everything the program sees of the platform below MFC.
#pragma once

#include "commctrl/CommCtrl.h"
#include "crt/WCrt.h"
#include "gdi/WinGdi.h"
#include "kernel/WinBase.h"
#include "kernel/WinDef.h"
#include "shell/AygShell.h"
#include "user/WinUser.h"
