#pragma once
// zq_foundation: log and formatter, tracked memory, object tree, strings, codecs,
// scanner, data-folder lookup, file-system helpers and file views.
