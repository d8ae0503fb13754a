// Resource ids of the program's dialogs, icon and controls.
#pragma once

constexpr int IDD_SEARCH_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128;
constexpr int IDD_ABOUTBOX = 129;

constexpr int IDC_STATIC = -1;
constexpr int IDC_DONG = 1000;
constexpr int IDC_SEARCH = 1001;
constexpr int IDC_RESULTS = 1002;

// Commands of the result list's popup menu.
constexpr int ID_COPY_CODE = 32771;
constexpr int ID_COPY_ADDRESS = 32772;
constexpr int ID_COPY_ROW = 32773;
