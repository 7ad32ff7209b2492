# The statistics formats of the fixtures, written by haven (run by make_format_fixtures.sh in
# tests/datafiles/fixtures). The same data as CSV is survey.csv (Japanese names, UTF-8)
# and survey_ascii.csv (the SAS formats' eight-character ASCII names).
library(haven)

survey <- data.frame(
  q1 = c(1, NA, 5, -2),
  q2 = c(2.5, 3, 99, 1e20),
  q3 = c(0.1, 4, 0.001, 3),
  text = c("はい", "", "いいえ", "「多分」"),
  stringsAsFactors = FALSE)
names(survey) <- c("項目1", "項目2", "q3", "自由記述")

# SPSS: 99 of 項目2 is declared user-missing; value labels on 項目1 must not replace numbers.
spss <- survey
spss[["項目1"]] <- labelled(spss[["項目1"]], c("そう思う" = 5))
spss[["項目2"]] <- labelled_spss(spss[["項目2"]], na_values = 99)
write_sav(spss, "survey.sav")
write_sav(spss, "survey.zsav", compress = "zsav")

# Stata and the others have no user-missing values: the 99 is missing there already.
plain <- survey
plain[["項目2"]][3] <- NA
write_dta(plain, "survey.dta", version = 15)

ascii <- data.frame(
  q1 = c(1, NA, 5, -2),
  q2 = c(2.5, 3, NA, 1e20),
  q3 = c(0.1, 4, 0.001, 3),
  text = c("yes", "", "no", "maybe"),
  stringsAsFactors = FALSE)
write_xpt(ascii, "survey_ascii.xpt", version = 8)
suppressWarnings(write_sas(ascii, "survey_ascii.sas7bdat"))

# No observations; and one variable of an observation that is all missing.
write_sav(survey[0, ], "no_observations.sav")
write_dta(data.frame(x = NA_real_), "all_missing.dta")

# A text holding the character 0x1A (Ctrl+Z), at which a CSV file would end: the CSV export
# refuses the worksheet it gives.
write_sav(data.frame(q1 = c(1, 2, 3), note = c("ok", "before\032after", "ok"), stringsAsFactors = FALSE),
          "control_z.sav")
