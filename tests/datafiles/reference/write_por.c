/* Writes survey_ascii.por, the SPSS portable file of the fixtures, with ReadStat's writer (haven
   does not write portable files). Its q2 holds 12345.5 where the other files hold 1e20: ReadStat
   1.1.8 reads a portable file's 1e20 back as 2^63. */
#include <stdio.h>
#include <string.h>

#include <readstat.h>

static ssize_t write_bytes(const void *bytes, size_t len, void *ctx) {
  return (ssize_t)fwrite(bytes, 1, len, (FILE *)ctx);
}

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  FILE *out = fopen(argv[1], "wb");
  if (out == NULL) return 1;
  readstat_writer_t *writer = readstat_writer_init();
  readstat_set_data_writer(writer, write_bytes);
  readstat_variable_t *q1 = readstat_add_variable(writer, "Q1", READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_t *q2 = readstat_add_variable(writer, "Q2", READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_t *q3 = readstat_add_variable(writer, "Q3", READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_t *text = readstat_add_variable(writer, "TEXT", READSTAT_TYPE_STRING, 8);
  const double v1[] = {1, 0, 5, -2}, v2[] = {2.5, 3, 0, 12345.5}, v3[] = {0.1, 4, 0.001, 3};
  const char *texts[] = {"yes", "", "no", "maybe"};
  if (readstat_begin_writing_por(writer, out, 4) != READSTAT_OK) return 1;
  for (int i = 0; i < 4; i++) {
    readstat_begin_row(writer);
    if (i == 1) readstat_insert_missing_value(writer, q1); else readstat_insert_double_value(writer, q1, v1[i]);
    if (i == 2) readstat_insert_missing_value(writer, q2); else readstat_insert_double_value(writer, q2, v2[i]);
    readstat_insert_double_value(writer, q3, v3[i]);
    readstat_insert_string_value(writer, text, texts[i]);
    readstat_end_row(writer);
  }
  readstat_end_writing(writer);
  readstat_writer_free(writer);
  fclose(out);
  return 0;
}
