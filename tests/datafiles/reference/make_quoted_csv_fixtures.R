# quoted_r.csv (run by make_quoted_csv_fixtures.sh in tests/datafiles/fixtures): the table
# of that script as R users write theirs. A2 of the second observation is missing.
data <- data.frame(
  A1 = c(2, 5, 1, 6),
  A2 = c(4, NA, 2, 5),
  A3 = c(3, 6, 4, 5),
  comment = c("yes, mostly", "said \"no\"", "two\nlines", "はい"),
  stringsAsFactors = FALSE)
write.csv(data, "quoted_r.csv", row.names = FALSE, na = "", fileEncoding = "UTF-8")
