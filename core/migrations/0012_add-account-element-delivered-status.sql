ALTER TABLE `account_elements` ADD `delivered_at` integer;
