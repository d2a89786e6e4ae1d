/* Reads a Paradox table with pxlib (an independent reader) and prints it as text, for the
 * interop suite to compare cell for cell:
 *
 *   line 1:  fields=N records=M codepage=C version=V
 *   line 2:  the field names, then one line per record; cells separated by tabs.
 *
 * Numbers are printed with 17 significant digits (exact for doubles), dates as YYYY-MM-DD,
 * texts in UTF-8 with \t, \n and \\ escaped; a blank cell is empty. The C locale is kept
 * (no setlocale), so numbers always use '.'. Exit status 1 when pxlib refuses the file. */
#include <paradox.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failed = 0;

static void on_error(pxdoc_t *p, int type, const char *msg, void *data) {
  (void)p;
  (void)data;
  fprintf(stderr, "pxlib (%d): %s\n", type, msg);
  if (type != PX_Warning) failed = 1;
}

static void put_text(const char *s, int len) {
  for (int i = 0; i < len && s[i] != '\0'; ++i) {
    switch (s[i]) {
      case '\t': fputs("\\t", stdout); break;
      case '\n': fputs("\\n", stdout); break;
      case '\\': fputs("\\\\", stdout); break;
      default: putchar(s[i]);
    }
  }
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s TABLE.db\n", argv[0]);
    return 2;
  }
  pxdoc_t *doc = PX_new2(on_error, NULL, NULL, NULL);
  if (doc == NULL || PX_open_file(doc, argv[1]) < 0 || failed) {
    fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  if (PX_set_targetencoding(doc, "UTF-8") < 0) {
    fprintf(stderr, "no code page conversion\n");
    return 1;
  }
  pxhead_t *head = doc->px_head;
  const int nfields = PX_get_num_fields(doc);
  const int nrecords = PX_get_num_records(doc);
  printf("fields=%d records=%d codepage=%d version=%d\n", nfields, nrecords, head->px_doscodepage,
         head->px_fileversion);
  pxfield_t *fields = PX_get_fields(doc);
  for (int f = 0; f < nfields; ++f) {
    if (f) putchar('\t');
    printf("%s:%c%d", fields[f].px_fname,
           fields[f].px_ftype == pxfAlpha ? 'A' : fields[f].px_ftype == pxfDate ? 'D'
           : fields[f].px_ftype == pxfNumber ? 'N' : '?',
           fields[f].px_flen);
  }
  putchar('\n');

  char *record = malloc((size_t)PX_get_recordsize(doc));
  if (record == NULL) return 1;
  for (int r = 0; r < nrecords; ++r) {
    if (PX_get_record(doc, r, record) == NULL) {
      fprintf(stderr, "cannot read record %d\n", r);
      return 1;
    }
    int offset = 0;
    for (int f = 0; f < nfields; ++f) {
      char *data = record + offset;
      const int len = fields[f].px_flen;
      if (f) putchar('\t');
      switch (fields[f].px_ftype) {
        case pxfAlpha: {
          char *text = NULL;
          if (PX_get_data_alpha(doc, data, len, &text) > 0 && text != NULL) {
            put_text(text, (int)strlen(text));
            doc->free(doc, text);
          }
          break;
        }
        case pxfNumber: {
          double v = 0;
          if (PX_get_data_double(doc, data, len, &v) > 0) printf("%.17g", v);
          break;
        }
        case pxfDate: {
          /* pxlib 0.6.8 tests a date for blank through an 8-byte long on 64-bit systems,
           * reading past the field: all-zero bytes, the format's blank, are checked here. */
          long days = 0;
          const int blank = data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 0;
          if (!blank && PX_get_data_long(doc, data, len, &days) > 0) {
            int y = 0, m = 0, d = 0;
            PX_SdnToGregorian(days + 1721425, &y, &m, &d);
            printf("%04d-%02d-%02d", y, m, d);
          }
          break;
        }
        default:
          printf("<type %d>", fields[f].px_ftype);
      }
      offset += len;
    }
    putchar('\n');
  }
  free(record);
  PX_close(doc);
  PX_delete(doc);
  return failed;
}
