// The factory's failure texts (code page 936). They never leave the factory.
#pragma once

extern const char* const kServiceCreateFailedText;
extern const char* const kServiceQueryFailedText;
