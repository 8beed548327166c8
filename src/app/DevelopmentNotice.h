#pragma once
// What the options still being written answer: two notices, nothing else.
void ShowDevelopmentNotice();
