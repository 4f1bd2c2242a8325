-- Searching and listing bookings read each booking's parties, and allocating a number
-- checks the account's codes; both looked at every row of these tables.
CREATE INDEX IF NOT EXISTS `account_element_parties_element_idx` ON `account_element_parties` (`account_element_id`);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `account_elements_account_bill_code_idx` ON `account_elements` (`billing_account_id`, `bill_code`);
--> statement-breakpoint
CREATE INDEX IF NOT EXISTS `account_elements_account_direction_date_idx` ON `account_elements` (`billing_account_id`, `direction`, `created_at`);
